# The layer order of the source folders: a folder may include folders of a lower rank only.
# Folders are named from src/ ("dali", "dali/ui"); those outside src/ by their path ("sim", "cli",
# "tools/screens").
#
# files/ holds the file operations over the whole tree (saving, presets, the module operations
# that write any model), so it stands above the subsystems; the byte formats it stands on
# (Windows-1250 text, the configuration file lines and the atomic writer) lie lower, in text/ and
# records/. Export, the address map, the firmware hand-off and the visualisation use the files
# and the subsystems. The simulator answers from the records alone (the cue row's and the clock's
# byte formats are records), so it stands just above them; orv-sim's program (sim/program), like
# every program that starts a simulated bus, finds the installation file and hands it in. The
# command-line program and the tools stand on everything.

set(rank_text 0)
set(rank_link 10)
set(rank_records 20)
set(rank_sim 25)
set(rank_tree 30)
set(rank_check 31)
set(rank_scan 31)
set(rank_tree/ui 31)
set(rank_platform 40)
set(rank_remote/ui 41)
set(rank_widgets 40)
set(rank_editors 50)
set(rank_editors/ui 51)
set(rank_controlunit 60)
set(rank_dali 60)
set(rank_infrared 60)
set(rank_controlunit/ui 61)
set(rank_dali/ui 61)
set(rank_infrared/ui 61)
set(rank_files 70)
set(rank_check/ui 71)
set(rank_journal 75)
set(rank_journal/ui 81)
set(rank_addressmap 80)
set(rank_export 80)
set(rank_firmware 80)
set(rank_visualisation 80)
set(rank_addressmap/ui 81)
set(rank_export/ui 81)
set(rank_firmware/ui 81)
set(rank_visualisation/ui 81)
set(rank_shell 90)
set(rank_cli 100)
set(rank_sim/program 100)
set(rank_tools/screens 100)

# Folders whose files are ui unless the core's source list names them (any "…/ui" folder is ui).
set(ui_folders shell editors widgets platform controlunit infrared dali export addressmap firmware
    visualisation)
