#!/usr/bin/env python3
"""The docs check: every command and name in README.md, HACKING.md and docs/*.md as it
stands in the tree and the build.

  check.py SOURCE_DIR BUILD_DIR [--no-reverse]

- every relative link and image resolves (the anchor is not checked);
- every path a doc names in code (scripts/..., docs/..., tools/..., build/...)
  exists: in the tree, or for build/PRESET/... in the build (the same place
  in the ci build; for another preset's build, its source folder);
- every program a doc names in code (intro-..., qex-intro...) is a build
  target or an installed name, and a command in a shell block does not start
  with a bare build program, which is on no PATH;
- every ctest command is run from the source folder with --preset or
  --test-dir, and each label of its -L names a label that has tests;
- every --option given with a program is in that program's --help; an option
  alone in a doc is in the --help (or the usage) of a program or script the
  doc is about; and every option of intro's and intro-capture's --help is in
  the docs;
- every command too long for CI (bench/measure-cycles.sh) is in a section
  that says so: "not run in CI".

Each fault is one line "FILE:LINE: what is wrong; what to do". Exit 1 on a
fault, 0 with a summary otherwise.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

source, build = (os.path.abspath(a) for a in sys.argv[1:3])
# --no-reverse: the options of the programs' --help are not looked for in the
# docs (for a small tree of docs, as tests/docs/check_test.sh makes).
reverse = "--no-reverse" not in sys.argv[3:]
faults = []


def fault(doc, line, text):
    faults.append(f"{os.path.relpath(doc, source)}:{line}: {text}")


docs = ([os.path.join(source, name) for name in ("README.md", "HACKING.md")
         if os.path.exists(os.path.join(source, name))]
        + sorted(glob.glob(os.path.join(source, "docs", "*.md"))))

# The build's programs: name -> path (executables of the ci build).
programs = {}
for folder, subfolders, files in os.walk(build):
    subfolders[:] = [s for s in subfolders if s not in ("CMakeFiles", "windows", "test", "Testing")]
    for name in files:
        path = os.path.join(folder, name)
        if (os.access(path, os.X_OK) and not name.endswith((".so", ".a", ".sh", ".py"))
                and "." not in name and not name.startswith("test-")):
            programs.setdefault(name, path)
targets = set(programs)
try:
    listing = subprocess.run(["cmake", "--build", build, "--target", "help"], capture_output=True,
                             text=True, timeout=120).stdout
    targets |= {m.group(1) for m in re.finditer(r"^(?:\.\.\. )?([\w.+-]+)(?::|\s|$)", listing, re.M)}
except (OSError, subprocess.TimeoutExpired):
    pass
# Installed names (the Debian package) and the Windows program.
aliases = {"qex-intro": "intro", "qex-intro-capture": "intro-capture", "intro.exe": "intro",
           "qex-intro-make": "intro-make"}
known_names = targets | set(aliases) | {"INTRO.COM", "intro.html"}

help_texts = {}


def help_of(program):
    """The --help text of a build program, or None when it is not built."""
    program = aliases.get(program, program)
    if program not in help_texts:
        text = None
        path = programs.get(program)
        if path:
            try:
                # In a folder of its own: a program that took --help for
                # something else writes nothing into the tree.
                with tempfile.TemporaryDirectory(dir=build) as scratch:
                    run = subprocess.run([path, "--help"], capture_output=True, text=True,
                                         timeout=60, cwd=scratch, env=dict(os.environ, DISPLAY=""))
                text = run.stdout + run.stderr
            except (OSError, subprocess.TimeoutExpired):
                text = None
        help_texts[program] = text
    return help_texts[program]


def options_in(text):
    return set(re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*)", text))


# Scripts' own options: those their source spells out.
def script_options(path):
    try:
        with open(path, encoding="utf-8") as f:
            return options_in(f.read())
    except OSError:
        return set()


labels = set()
try:
    out = subprocess.run(["ctest", "--test-dir", build, "--print-labels"], capture_output=True,
                         text=True, timeout=120).stdout
    labels = {line.strip() for line in out.splitlines()[out.splitlines().index("All Labels:") + 1:]
              if line.strip()} if "All Labels:" in out else set()
except (OSError, subprocess.TimeoutExpired, ValueError):
    pass

# The programs each doc is about: an option alone in it belongs to one of them.
about = {
    "README.md": ["intro", "intro-capture"],
    "docs/desktop.md": ["intro"],
    "docs/capture.md": ["intro-capture"],
    "docs/windows.md": ["intro"],
}
# Options of programs with no --help to run here: those their sources spell
# out (intro-test.exe's --freeze, a Windows program).
extra_sources = {
    "docs/windows.md": ["platform/win32/*.cpp"],
}
# Commands of other projects: their options are theirs.
external = {"cmake", "ctest", "git", "apt", "apt-get", "dpkg", "dpkg-deb", "lintian", "ffmpeg",
            "ffplay", "ffprobe", "mpv", "dosbox", "wine", "npm", "npx", "node", "python3", "sudo",
            "bash", "sh", "xvfb-run", "unzip", "zcat", "man", "emcc", "em++", "clang++", "g++",
            "make", "ninja", "valgrind", "bochs", "chromium", "su", "env", "cd", "export",
            "help2man", "cpack", "gzip", "tar", "zip", "cp", "mkdir", "ls", "cat", "diff", "cmp"}
path_roots = ("scripts", "docs", "tools", "bench", "tests", "platform", "src", "packaging", "cmake",
              "build", ".ci")
placeholder = re.compile(r"[<>…{}$]|\.\.\.|\bN{2,}\b|\bNAME\b|\bFILE\b|\bDIR\b|X{2,}")

# Commands too long for CI: the docs say so where they give them.
long_commands = ["bench/measure-cycles.sh"]

mentioned_options = set()
checked_commands = 0
checked_paths = 0


def check_path(doc, line, token, command=False):
    global checked_paths
    token = token.rstrip(".,;:)").lstrip("(")
    if token.startswith("./"):
        token = token[2:]
    first = token.split("/")[0]
    if first not in path_roots or "/" not in token or placeholder.search(token):
        return
    checked_paths += 1
    if first == "build":
        parts = token.split("/")
        if len(parts) < 3:
            return
        preset, inside = parts[1], "/".join(parts[2:]).rstrip("/")
        if preset in ("ci", "default"):
            where = os.path.join(build, inside)
            if token.endswith("/") and not os.path.exists(where):
                where = os.path.dirname(where)  # a folder a run writes: its parent is the build's
            if not (glob.glob(where) or os.path.exists(where)):
                fault(doc, line, f"`{token}`: the build makes no {inside} (not in {os.path.relpath(build, source)}); "
                      "give the path the build writes it to")
        else:
            # Another preset's build (web, windows, asan): its source folder.
            folder = os.path.join(source, os.path.dirname(inside) or inside)
            while folder != source and not os.path.isdir(folder):
                folder = os.path.dirname(folder)
            if folder == source and "/" in inside:
                fault(doc, line, f"`{token}`: no source folder for {inside}")
        return
    where = os.path.join(source, token)
    if os.path.exists(where) or glob.glob(where):
        return
    name = os.path.basename(token.rstrip("/"))
    built = programs.get(name)
    if built and not command and os.path.isdir(os.path.dirname(where)):
        return  # a build target named by its source folder, not run
    if built:
        fault(doc, line, f"`{token}` cannot be run from the source folder: the program is built; write "
              f"build/default/{os.path.relpath(built, build)} (after cmake --build --preset default; build/ci/... after --preset ci)")
    else:
        fault(doc, line, f"`{token}` does not exist in the tree")


def check_command(doc, line, words, in_block):
    """One command (a list of words) as a doc gives it."""
    global checked_commands
    if not words:
        return
    checked_commands += 1
    first = words[0]
    base = os.path.basename(first)
    if base == "ctest":
        rest = " ".join(words[1:])
        if "--preset" not in rest and "--test-dir" not in rest:
            fault(doc, line, f"`{' '.join(words)}` finds no tests from the source folder; "
                  "add --preset ci (or --test-dir build/ci)")
        for i, w in enumerate(words):
            value = None
            if w in ("-L", "--label-regex") and i + 1 < len(words):
                value = words[i + 1]
            elif w.startswith("-L") and len(w) > 2:
                value = w[2:]
            if value:
                for label in value.strip("'\"").split("|"):
                    if labels and label not in labels:
                        fault(doc, line, f"`ctest -L {value}`: no test has the label '{label}' "
                              f"(labels: {', '.join(sorted(labels))})")
        return
    if base in external:
        return
    program = base
    # In prose, intro, intro-capture and intro-make may stand bare: they are
    # the programs a user has (installed as qex-intro, qex-intro-capture and
    # qex-intro-make); any other build program given with arguments is a
    # command that needs its path.
    bare_ok = not in_block and (program in ("intro", "intro-capture", "intro-make")
                                or len(words) == 1)
    if "/" not in first and program in programs and program not in aliases and not bare_ok:
        fault(doc, line, f"`{first}` is on no PATH: give its path, "
              f"build/ci/{os.path.relpath(programs[program], build)} (or build/default/...)")
    if first.startswith(("./", "scripts/", "bench/", "tests/", "tools/")) and first.endswith(".sh"):
        options = script_options(os.path.join(source, first.lstrip("./") if first.startswith("./") else first))
        for w in words[1:]:
            for option in options_in(w):
                if options and option not in options:
                    fault(doc, line, f"`{first} {option}`: {first} has no option {option}")
        return
    text = help_of(program)
    if text is None:
        return
    for w in words[1:]:
        if w in ("|", "&&", ";", "||", ">", "2>&1"):
            break
        for option in options_in(w.split("=")[0]):
            mentioned_options.add((aliases.get(program, program), option))
            if option not in options_in(text):
                fault(doc, line, f"`{program} {option}`: {program} --help lists no {option}")


def split_commands(text):
    """The commands of a line of shell: words, cut at pipes and && ."""
    text = re.sub(r"\s#.*$", "", text)
    for part in re.split(r"&&|\|\||;|\|", text):
        words = part.split()
        while words and re.match(r"^\w+=", words[0]):
            words.pop(0)  # VAR=value before the command
        if words:
            yield words


for doc in docs:
    rel = os.path.relpath(doc, source)
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    in_block = False
    block_is_shell = False
    paragraph = []
    paragraphs = []
    for number, text in enumerate(lines, 1):
        fence = re.match(r"^\s*```(\w*)", text)
        if fence:
            in_block = not in_block
            block_is_shell = in_block and fence.group(1) in ("sh", "bash", "shell", "console", "")
            continue
        if in_block:
            if block_is_shell:
                for words in split_commands(text.strip()):
                    check_command(doc, number, words, True)
                    for i, w in enumerate(words):
                        check_path(doc, number, w, command=(i == 0))
            paragraph.append((number, text))
            continue
        if not text.strip():
            if paragraph:
                paragraphs.append(paragraph)
            paragraph = []
            continue
        paragraph.append((number, text))
        # Links and images.
        for m in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)\)", text):
            target = m.group(1)
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            path = os.path.normpath(os.path.join(os.path.dirname(doc), target.split("#")[0]))
            if not os.path.exists(path):
                fault(doc, number, f"the link ({target}) leads nowhere: no {os.path.relpath(path, source)}")
    if paragraph:
        paragraphs.append(paragraph)

    # Code spans, which may run over a line end within a paragraph.
    for paragraph in paragraphs:
        joined = "\n".join(t for _, t in paragraph)
        if joined.lstrip().startswith("```"):
            continue
        starts = [0]
        for _, t in paragraph:
            starts.append(starts[-1] + len(t) + 1)
        for m in re.finditer(r"`([^`]+)`", joined):
            span = m.group(1).replace("\n", " ")
            line = paragraph[0][0] + sum(1 for s in starts[1:] if s <= m.start())
            words = span.split()
            for i, w in enumerate(words):
                check_path(doc, line, w, command=(i == 0 and len(words) > 1))
            if words and (words[0] in programs or words[0] in aliases or "/" in words[0]
                          or words[0] in external):
                for command in split_commands(span):
                    check_command(doc, line, command, False)
            elif len(words) == 1 and re.match(r"^(qex-)?intro-[a-z0-9-]+$", words[0]):
                if words[0] not in known_names:
                    fault(doc, line, f"`{words[0]}`: no program or build target has this name")
            elif words and words[0].startswith("--"):
                option = words[0].split("=")[0]
                owners = about.get(rel)
                # Only the programs the doc is about are asked for their
                # --help: any other build program might not know the option.
                helps = [h for h in (help_of(p) for p in owners or []) if h]
                for pattern in extra_sources.get(rel, []):
                    helps += [open(f, encoding="utf-8").read() for f in glob.glob(os.path.join(source, pattern))]
                if owners and helps and not any(option in options_in(h) for h in helps):
                    fault(doc, line, f"`{option}`: not an option of {' or '.join(owners)} "
                          f"(see {owners[0]} --help)")
                for p in owners or []:
                    if help_of(p) and option in options_in(help_of(p)):
                        mentioned_options.add((p, option))

# Long commands say they are not for CI: in each section (heading to heading)
# that names one, a line says "not run in CI".
for doc in docs:
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    sections = [[]]
    fenced = False
    for number, text in enumerate(lines, 1):
        if text.lstrip().startswith("```"):
            fenced = not fenced
        if text.startswith("#") and not fenced:
            sections.append([])
        sections[-1].append((number, text))
    for section in sections:
        text = "\n".join(t for _, t in section)
        for command in long_commands:
            if command in text and "not run in CI" not in text:
                first = next(n for n, t in section if command in t)
                fault(doc, first, f"{command} takes too long for CI and its section does not say so: "
                      "add a line saying it is \"not run in CI\" (how long it takes)")

# Sizes the docs state for built files: after a file's name in code, up to
# the next code span or the end of the sentence, a figure in bytes (exact)
# or KB/KiB (1,024 bytes, to the figure's precision) is the size of that file
# in this build, unless the words before it say it is another figure (an
# earlier one, a limit, a compressed size: was, then, before, limit, under,
# must, at most, of its, gzip, from).
built_files = {
    "INTRO.COM": os.path.join(build, "platform", "dos", "INTRO.COM"),
    "intro.exe": os.path.join(build, "windows", "platform", "win32", "intro.exe"),
}
size_figure = re.compile(r"(?<![\d.,])(\d{1,3}(?:,\d{3})+|\d+(?:\.\d+)?)[ -]?(bytes|KB|KiB)\b")
not_this_size = re.compile(r"\b(was|were|then|before|limit|under|must|at most|of its|gzip\w*|from)\b")
checked_sizes = 0
for doc in docs:
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    fenced = False
    paragraph = []
    paragraphs = []
    for number, text in enumerate(lines, 1):
        if text.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or not text.strip() or text.lstrip().startswith("|"):
            if paragraph:
                paragraphs.append(paragraph)
            paragraph = []
            continue
        paragraph.append((number, text))
    if paragraph:
        paragraphs.append(paragraph)
    for paragraph in paragraphs:
        joined = " ".join(t for _, t in paragraph)
        starts = [0]
        for _, t in paragraph:
            starts.append(starts[-1] + len(t) + 1)
        spans = list(re.finditer(r"`([^`]+)`", joined))
        for i, m in enumerate(spans):
            name = m.group(1)
            if name not in built_files:
                continue
            end = spans[i + 1].start() if i + 1 < len(spans) else len(joined)
            tail = joined[m.end():end]
            stop = re.search(r"[.;!?](\s|$)", tail)
            if stop:
                tail = tail[:stop.start()]
            figure = size_figure.search(tail)
            if not figure or not_this_size.search(tail[:figure.start()]):
                continue
            line = paragraph[0][0] + sum(1 for s in starts[1:] if s <= m.start())
            path = built_files[name]
            if not os.path.exists(path):
                continue  # not built here (no MinGW-w64, no clang): not checked
            checked_sizes += 1
            actual = os.path.getsize(path)
            value, unit = figure.group(1).replace(",", ""), figure.group(2)
            if unit == "bytes":
                right = int(float(value)) == actual
                truth = f"{actual:,} bytes"
            else:
                decimals = len(value.split(".")[1]) if "." in value else 0
                right = abs(actual / 1024 - float(value)) <= 0.5 * 10 ** -decimals + 1e-9
                truth = f"{actual / 1024:.{decimals}f} {unit} ({actual:,} bytes)"
            if not right:
                fault(doc, line, f"`{name}` is {truth} in this build, not {figure.group(0)}; "
                      "write its size as built (or say which figure it is: before, a limit)")

# The reverse: every option of the user's programs is in the docs.
all_docs = "\n".join(open(d, encoding="utf-8").read() for d in docs)
for program in ("intro", "intro-capture") if reverse else ():
    text = help_of(program)
    if not text:
        print(f"note: {program} is not built: its options are not checked")
        continue
    for option in sorted(options_in(text)):
        if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", all_docs):
            faults.append(f"{program} --help: {option} is in no doc (README.md, docs/*.md); "
                          f"describe it where {program}'s options are")

for line in faults:
    print(line)
print(f"{len(docs)} docs: {checked_paths} paths, {checked_commands} commands, "
      f"{len(labels)} test labels, {checked_sizes} sizes of built files checked; {len(faults)} faults")
sys.exit(1 if faults else 0)
