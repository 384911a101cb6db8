# The layer order of the source folders: a folder may include folders of a lower rank only.
# Folders are named from src/ ("dali", "dali/ui"); those outside src/ by their path ("sim", "cli",
# "tools/screens").
#
# files/ holds the file operations over the whole tree (saving, presets, the module operations
# that write any model), so it stands above the subsystems; the byte formats it stands on
# (Windows-1250 text, the configuration file lines and the atomic writer) lie lower, in text/ and
# records/. Export, the address map, the firmware hand-off and the visualisation use the files
# and the subsystems. The simulator answers from the records and the control unit's rules and
# stands below every program that hands it in; the command-line program and the tools stand on
# everything.
set(rank_text 0)
set(rank_link 1)
set(rank_records 2)
set(rank_startup 3)
set(rank_platform 4)
set(rank_widgets 4)
set(rank_editors 5)
set(rank_controlunit 6)
set(rank_infrared 6)
set(rank_dali 6)
set(rank_files 7)
set(rank_sim 7)
set(rank_export 8)
set(rank_addressmap 8)
set(rank_firmware 8)
set(rank_visualisation 8)
set(rank_shell 9)
set(rank_cli 10)
set(rank_tools/screens 10)

# Folders whose files are ui unless the core's source list names them (any "…/ui" folder is ui).
set(ui_folders shell editors widgets platform controlunit infrared dali export addressmap firmware
    visualisation)
