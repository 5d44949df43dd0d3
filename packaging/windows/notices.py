#!/usr/bin/env python3
"""The licence notices intro.exe owes, read from its link map.

  notices.py MAP THIRD-PARTY OUT       THIRD-PARTY with the notices of the
                                       MinGW-w64 runtime parts the map shows
                                       linked in, written to OUT (LF ends)
  notices.py MAP --check COPYRIGHT     exit 1 naming each notice the map
                                       calls for that COPYRIGHT lacks

Every archive the map shows a member of must be in ARCHIVES below: a library
linked in that is not there fails the build, so that the list of notices
cannot fall behind what is linked.
"""
import os
import re
import sys
import textwrap

# Archive -> what its members are and which notice each needs: a list of
# (member pattern, notice) tried in turn; notice None: none owed.
ARCHIVES = {
    # The MinGW-w64 C runtime's start-up code and helpers.
    "libmingw32.a": [(r".*", "zpl")],
    # Its extensions: gdtoa's number conversions, Keith Marshall's printf
    # family (which holds gdtoa code too), the rest the project's own.
    "libmingwex.a": [
        (r".*-(gdtoa|dmisc|gmisc|misc|g_dfmt|g__fmt|g_xfmt|gethex|hd_init|hexnan|smisc|strtod"
         r"|strtodg|strtof|strtopx|sum|ulp|dtoa|qnan|strtodnrp)\.o$", "gdtoa"),
        # mingw_pformat.c holds gdtoa code as well: both notices.
        (r".*-mingw_(pformat|[a-z]*printf)\.o$", ("pformat", "gdtoa")),
        (r".*", "zpl"),
    ],
    # winpthreads, for the C++ library's threads.
    "libpthread.a": [(r".*", "winpthreads")],
    "libwinpthread.a": [(r".*", "winpthreads")],
    # GCC's runtime and C++ library: the GCC Runtime Library Exception asks
    # for no notice.
    "libgcc.a": [(r".*", None)],
    "libgcc_eh.a": [(r".*", None)],
    "libstdc++.a": [(r".*", None)],
    # Import libraries of Windows' own DLLs and msvcrt: no code of theirs.
    **{f"lib{dll}.a": [(r".*", None)] for dll in (
        "msvcrt", "kernel32", "user32", "gdi32", "winmm", "ole32", "oleaut32", "windowscodecs",
        "shell32", "advapi32", "comdlg32", "winspool", "uuid", "moldname")},
}

NOTICES = {
    "zpl": ("the MinGW-w64 runtime (ZPL-2.1)", """\
Copyright (c) 2009-2016 the mingw-w64 project

Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions
are met:

   1. Redistributions in source code must retain the accompanying
      copyright notice, this list of conditions, and the following
      disclaimer.
   2. Redistributions in binary form must reproduce the accompanying
      copyright notice, this list of conditions, and the following
      disclaimer in the documentation and/or other materials provided
      with the distribution.
   3. Names of the copyright holders must not be used to endorse or
      promote products derived from this software without prior
      written permission from the copyright holders.
   4. The right to distribute this software or to use it for any
      purpose does not give you the right to use Servicemarks (sm) or
      Trademarks (tm) of the copyright holders.  Use of them is
      covered by separate agreement with the copyright holders.
   5. If any files are modified, you must cause the modified files to
      carry prominent notices stating that you changed the files and
      the date of any change.

Disclaimer

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS ``AS IS'' AND ANY
EXPRESSED OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR
PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDERS BE
LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR
BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY,
WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE
OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE,
EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
"""),
    "gdtoa": ("gdtoa, David M. Gay's number conversions (in the MinGW-w64 runtime)", """\
Copyright (C) 1997-2001 Lucent Technologies
Copyright (C) 1998, 2000, 2004, 2005 David M. Gay

Permission to use, copy, modify, and distribute this software and
its documentation for any purpose and without fee is hereby
granted, provided that the above copyright notice appear in all
copies and that both that the copyright notice and this
permission notice and warranty disclaimer appear in supporting
documentation, and that the name of Lucent or any of its entities
not be used in advertising or publicity pertaining to
distribution of the software without specific, written prior
permission.

LUCENT DISCLAIMS ALL WARRANTIES WITH REGARD TO THIS SOFTWARE,
INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS.
IN NO EVENT SHALL LUCENT OR ANY OF ITS ENTITIES BE LIABLE FOR ANY
SPECIAL, INDIRECT OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER
IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION,
ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF
THIS SOFTWARE.
"""),
    "pformat": ("mingw_pformat, Keith Marshall's printf (in the MinGW-w64 runtime)", """\
Written by Keith Marshall

This is free software.  You may redistribute and/or modify it as you
see fit, without restriction of copyright.

This software is provided "as is", in the hope that it may be useful,
but WITHOUT WARRANTY OF ANY KIND, not even any implied warranty of
MERCHANTABILITY, nor of FITNESS FOR ANY PARTICULAR PURPOSE.  At no
time will the author accept any form of liability for any damages,
however caused, resulting from the use of this software.
"""),
    # winpthreads' MIT text is in THIRD-PARTY itself (its section 2).
    "winpthreads": ("winpthreads, the MinGW-w64 POSIX threads library (section 2 above)", None),
}
ORDER = ["zpl", "gdtoa", "pformat", "winpthreads"]


def linked(map_path):
    """{notice: sorted member names} for the members the map shows linked."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    start = text.find("Archive member included")
    end = text.find("\nDiscarded input sections")
    if start < 0 or end < start:
        sys.exit(f"{map_path}: not a GNU ld link map (no 'Archive member included' part)")
    found = {}
    unknown = set()
    for m in re.finditer(r"^(\S+\.a)\(([^)]+)\)", text[start:end], re.M):
        if not os.path.isabs(m.group(1)):
            continue  # the project's own libraries, named from the build folder
        archive, member = os.path.basename(m.group(1)), m.group(2)
        rules = ARCHIVES.get(archive)
        if rules is None:
            unknown.add(archive)
            continue
        for pattern, notice in rules:
            if re.match(pattern, member):
                for one in (notice if isinstance(notice, tuple) else (notice,) if notice else ()):
                    found.setdefault(one, set()).add(member)
                break
    if unknown:
        sys.exit(f"{map_path}: intro.exe links {', '.join(sorted(unknown))}, whose notices "
                 "packaging/windows/notices.py does not know: add them to its ARCHIVES")
    return {n: sorted(found[n]) for n in ORDER if n in found}


def words(text):
    return " ".join(text.replace("\n .\n", "\n").split())


def section(notices):
    out = ["", "", "4. The MinGW-w64 runtime in intro.exe", "~" * 37, "",
           "intro.exe is linked statically with these parts of the MinGW-w64",
           "runtime (Debian 12's package mingw-w64-x86-64-dev), as its link map",
           "shows them; each part's notice follows its list.", ""]
    for notice, members in notices.items():
        title, text = NOTICES[notice]
        names = ", ".join(re.sub(r"^lib64_lib[a-z0-9]+_a-|^lib[a-z]+_la-", "", m) for m in members)
        out.append(textwrap.fill(f"- {title}: {names}", width=72, subsequent_indent="  ",
                                 break_on_hyphens=False))
    for notice in notices:
        title, text = NOTICES[notice]
        if text:
            out += ["", f"{title}:", "", text.rstrip("\n")]
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[1] == "--check":
        with open(args[2], encoding="utf-8") as f:
            copyright_text = words(f.read())
        missing = [NOTICES[n][0] for n in linked(args[0])
                   if NOTICES[n][1] and words(NOTICES[n][1]) not in copyright_text]
        for title in missing:
            print(f"{args[2]}: no notice of {title}, which intro.exe links")
        sys.exit(1 if missing else 0)
    if len(args) != 3:
        sys.exit("usage: notices.py MAP THIRD-PARTY OUT | notices.py MAP --check COPYRIGHT")
    with open(args[1], encoding="utf-8") as f:
        base = f.read()
    text = base + section(linked(args[0]))
    with open(args[2] + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(args[2] + ".part", args[2])


main()
