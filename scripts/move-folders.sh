#!/usr/bin/env bash
# Folder moves of the source tree, run at the root of a clean ORV checkout:
#  (a) src/startup/ is split into tree/, scan/ and check/ by what its files are (name rules below);
#  (b) every subsystem folder of src/ that holds core and ui files keeps its core at the top and
#      gets its ui files in <folder>/ui/. Core is what the orv_core target lists in
#      src/CMakeLists.txt (a .cpp there and its header); a header without a .cpp is core when it
#      uses no Qt and includes only core files; everything else is ui.
# Every quoted include (of src/, sim/, cli/, tools/, tests/), every CMake list and the layer ranks
# (tests/layers/LayerRanks.cmake) follow the moves; moved and rewritten files are clang-formatted.
# At the end the layer check runs over the result.
#
# The moves are computed from the tree found, so files added since this was written move by the
# same rules; a file of startup/ that no rule names stops the script before anything changes.
# It refuses to run twice (no src/startup/ means it ran) and stops before any change when a file
# would land on one that exists.
#
#   bash scripts/move-folders.sh            do the moves (then: build, ctest -R Layers)
#   bash scripts/move-folders.sh --dry-run  print the moves only
set -euo pipefail

die() {
  echo "move-folders: $*" >&2
  exit 1
}

[ -f src/CMakeLists.txt ] && [ -f tests/layers/LayerRanks.cmake ] && [ -d .git -o -f .git ] ||
  die "run this at the root of an ORV checkout"
command -v python3 >/dev/null || die "python3 is needed"
[ -n "$(git ls-files src/startup)" ] || die "src/startup/ is gone: the folders were moved already"
if [ "${1:-}" != "--dry-run" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  die "the working tree has changes; commit or stash them first"
fi

exec python3 - "$@" <<'PY'
import os, re, subprocess, sys, tempfile

DRY = "--dry-run" in sys.argv[1:]

# (a) Where each file of startup/ goes, by the start of its name; the first rule that fits wins.
STARTUP_RULES = [
    ("tree", ["DeviceTree", "NodeKind", "NodeTag", "PanelSets", "BusServices", "Archive"]),
    # The tree's hover texts read the markers the scan writes.
    ("scan", ["BusScan", "ReadAll", "StartupRules", "DataFolders", "SettingsStore", "Settings",
              "TreeTexts"]),
    ("check", ["AddressCheck", "Locate"]),
]
# (b) Folders that are a layer of their own and keep every file where it is.
NOT_SPLIT = {"shell", "platform", "widgets"}

ROOTS = ["src", "sim", "cli", "tools", "tests"]
SEARCH = ["src", "sim", "cli"]  # the targets' include folders
FIXTURES = "tests/layers/fixtures/"
INCLUDE = re.compile(r'^(\s*#\s*include\s*")([^"]+)(".*)$')


def run(*cmd):
    subprocess.run(cmd, check=True)


def sources():
    out = []
    for root in ROOTS:
        for d, _, names in os.walk(root):
            if d.startswith(FIXTURES.rstrip("/")):
                continue
            out += [os.path.join(d, n) for n in names if n.endswith((".cpp", ".h"))]
    return sorted(out)


def norm(p):
    return os.path.normpath(p).replace(os.sep, "/")


def resolve(includer, name, files):
    """The file a quoted include names and whether it was found beside the includer."""
    bases = [os.path.dirname(includer)] + SEARCH + (["tests"] if includer.startswith("tests/") else [])
    for i, base in enumerate(bases):
        p = norm(os.path.join(base, name))
        if p in files:
            return p, i == 0
    return None, False


def read(p):
    with open(p, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def write(p, text):
    with open(p, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(text)


files = set(sources())
cmake_src = read("src/CMakeLists.txt")
m = re.search(r"add_library\(orv_core\s+STATIC(.*?)\)", cmake_src, re.S)
if not m:
    sys.exit("move-folders: no orv_core list in src/CMakeLists.txt")
core_cpp = {"src/" + t for t in m.group(1).split() if t.endswith(".cpp")}
# Files added to the core per platform (target_sources(orv_core PRIVATE ...)).
for extra in re.findall(r"target_sources\(orv_core\s+PRIVATE\s+([^)]*)\)", cmake_src):
    core_cpp |= {"src/" + t for t in extra.split() if t.endswith(".cpp")}

# Core or ui, for every file of src/.
core = set()
for f in files:
    if f.startswith("src/") and f.endswith(".cpp") and f in core_cpp:
        core.add(f)
        core.add(f[:-4] + ".h")
headers_only = [f for f in files if f.startswith("src/") and f.endswith(".h")
                and f[:-2] + ".cpp" not in files]
includes = {}
for f in files:
    names = []
    for line in read(f).splitlines():
        mm = INCLUDE.match(line)
        if mm:
            names.append(mm.group(2))
    includes[f] = names
uses_qt = {f for f in headers_only if re.search(r"^\s*#\s*include\s*<Q", read(f), re.M)}
candidates = {f for f in headers_only if f not in uses_qt}
changed = True
while changed:  # a header is core while everything it includes is
    changed = False
    for f in sorted(candidates):
        for name in includes[f]:
            t, _ = resolve(f, name, files)
            if t and t.startswith("src/") and t not in core and t not in candidates:
                candidates.discard(f)
                changed = True
                break
core |= candidates
core &= files


def folder(p):  # src/dali/X.h -> dali
    parts = p.split("/")
    return "/".join(parts[1:-1]) if p.startswith("src/") else "/".join(parts[:-1])


# (a) startup/
moves = {}
stray = []
for f in sorted(x for x in files if folder(x) == "startup"):
    base = os.path.basename(f)
    to = next((dest for dest, starts in STARTUP_RULES if any(base.startswith(s) for s in starts)),
              None)
    if to is None:
        stray.append(f)
    else:
        moves[f] = "src/%s/%s" % (to, base)
if stray:
    sys.exit("move-folders: no rule names where these go (add them to STARTUP_RULES): "
             + ", ".join(stray))

# (b) ui files into <folder>/ui/, over the folders as they are after (a).
placed = {f: moves.get(f, f) for f in files if f.startswith("src/")}
by_folder = {}
for old, new in placed.items():
    by_folder.setdefault(folder(new), []).append(old)
split = []
for name, members in sorted(by_folder.items()):
    if "/" in name or name in NOT_SPLIT or name == "":
        continue
    ui = [f for f in members if f not in core]
    if ui and len(ui) < len(members):
        split.append(name)
        for f in ui:
            moves[f] = "src/%s/ui/%s" % (name, os.path.basename(f))

for old, new in sorted(moves.items()):
    print("%s -> %s" % (old, new))
taken = [new for new in moves.values() if os.path.exists(new)]
if taken or len(set(moves.values())) != len(moves):
    sys.exit("move-folders: these would be overwritten: " + ", ".join(sorted(taken)))

# The ranks: the old order spread out tenfold; startup's folders take its place, each above the
# ones it includes; a ui folder stands just above its core and everything it includes.
ranks_path = "tests/layers/LayerRanks.cmake"
ranks_text = read(ranks_path)
rank = {k: 10 * int(v) for k, v in re.findall(r"set\(rank_(\S+) (\d+)\)", ranks_text)}
start = rank.pop("startup", 30)
new_folders = {}
for dest, _ in STARTUP_RULES:
    if any(folder(n) == dest for n in moves.values()):
        new_folders[dest] = start
for name in split:
    new_folders[name + "/ui"] = rank.get(name + "/ui", 0)
graph = {}
for f in files:
    a = folder(moves.get(f, f))
    for name in includes[f]:
        t, _ = resolve(f, name, files)
        if t:
            b = folder(moves.get(t, t))
            if b != a:
                graph.setdefault(a, set()).add(b)
for name in new_folders:
    if name.endswith("/ui"):
        new_folders[name] = max(new_folders[name], rank.get(name[:-3], start) + 1)
for _ in range(len(new_folders) + 2):
    settled = True
    for name in sorted(new_folders):
        needed = max([new_folders[name]] + [(new_folders.get(b) if b in new_folders
                                              else rank.get(b, -1)) + 1
                                             for b in graph.get(name, ())])
        if needed != new_folders[name]:
            new_folders[name] = needed
            settled = False
    if settled:
        break
else:
    sys.exit("move-folders: the new folders include each other round a cycle")
rank.update(new_folders)
for name in sorted(new_folders):
    print("rank of %s: %d" % (name, new_folders[name]))
if DRY:
    sys.exit(0)

# The includes, resolved over the tree as it was, written for the tree as it will be.
rewritten = {}
for f in sorted(files):
    lines = read(f).split("\n")
    out = []
    touched = False
    new_f = moves.get(f, f)
    for line in lines:
        mm = INCLUDE.match(line)
        if mm:
            target, beside = resolve(f, mm.group(2), files)
            if target and (target in moves or f in moves):
                new_t = moves.get(target, target)
                if os.path.dirname(new_t) == os.path.dirname(new_f):
                    name = os.path.basename(new_t)
                elif new_t.startswith("src/"):
                    name = new_t[4:]
                elif beside:
                    name = norm(os.path.relpath(new_t, os.path.dirname(new_f)))
                else:
                    name = mm.group(2)
                if name != mm.group(2):
                    line = mm.group(1) + name + mm.group(3)
                    touched = True
        out.append(line)
    if touched:
        rewritten[f] = "\n".join(out)
for f, text in rewritten.items():
    write(f, text)

for old, new in sorted(moves.items()):
    os.makedirs(os.path.dirname(new), exist_ok=True)
    run("git", "mv", old, new)
if os.path.isdir("src/startup") and not os.listdir("src/startup"):
    os.rmdir("src/startup")

# CMake lists, scripts and documents name the moved files by their paths.
pairs = sorted(((o[4:], n[4:]) for o, n in moves.items()), key=lambda p: -len(p[0]))
texts = []
for d, _, names in os.walk("."):
    if d.startswith(("./.git", "./build")) or d.startswith("./" + FIXTURES.rstrip("/")):
        continue
    for n in names:
        if n == "CMakeLists.txt" or n.endswith((".cmake", ".sh", ".md")):
            texts.append(norm(os.path.join(d, n)))
for p in texts:
    text = read(p)
    new = text
    for o, n in pairs:
        new = re.sub(r"(?<![A-Za-z0-9_.-])(src/)?" + re.escape(o) + r"(?![A-Za-z0-9_])",
                     lambda mm: (mm.group(1) or "") + n, new)
    if p == "docs/architecture.md":
        new = re.sub(r"\n\(Until the folder move:.*?\)\n", "\n", new, flags=re.S)
    if new != text:
        write(p, new)

body = re.sub(r"set\(rank_\S+ \d+\)\n", "", ranks_text)
lines = "".join("set(rank_%s %d)\n" % (k, v) for k, v in sorted(rank.items(), key=lambda kv: (kv[1], kv[0])))
body = re.sub(r"(\n# Folders whose files are ui)", "\n" + lines.rstrip("\n") + "\n\\1", body, count=1)
body = re.sub(r"\n\n\n+", "\n\n", body)
body = body.replace(" startup ", " ").replace("(ui_folders startup ", "(ui_folders ")
write(ranks_path, body)

# Formatting of what was moved or rewritten (include order).
touched = sorted(set(moves.get(f, f) for f in list(rewritten) + list(moves)))
try:
    run("clang-format", "-i", *touched)
except (OSError, subprocess.CalledProcessError):
    print("move-folders: clang-format did not run; format the moved files by hand", file=sys.stderr)

# The layer check over the result, with the core as the new list names it.
m = re.search(r"add_library\(orv_core\s+STATIC(.*?)\)", read("src/CMakeLists.txt"), re.S)
with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as t:
    listed = [x for x in m.group(1).split() if x.endswith(".cpp")]
    for extra in re.findall(r"target_sources\(orv_core\s+PRIVATE\s+([^)]*)\)", read("src/CMakeLists.txt")):
        listed += [x for x in extra.split() if x.endswith(".cpp")]
    t.write("\n".join(listed) + "\n")
    core_list = t.name
try:
    result = subprocess.run(["cmake", "-DSOURCE_DIR=" + os.getcwd(), "-DCORE_LIST=" + core_list,
                             "-P", "tests/layers/CheckLayers.cmake"])
finally:
    os.unlink(core_list)
print("move-folders: %d files moved; startup/ split, ui/ made in: %s"
      % (len(moves), ", ".join(split) or "none"))
sys.exit(result.returncode)
PY
