#!/usr/bin/env python3
"""The releases of NEWS.md in the forms the packaging needs.

  news.py changelog NEWS.md   the Debian changelog (debian/changelog)
  news.py releases NEWS.md    the metainfo's <release> elements
  news.py version NEWS.md     the newest release's version

NEWS.md has one section per release, the newest first:

  ## 1.1.0 (2027-01-03)

  - one change, which may go on
    over indented lines
  - the next

Exit 1 with "NEWS.md:LINE: what is wrong" when the file is not in that form.
"""
import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

MAINTAINER = "The QEX intro authors <qex-intro@users.noreply.github.com>"
PACKAGE = "qex-intro"


def fail(path, line, text):
    sys.exit(f"{path}:{line}: {text}")


def read(path):
    """[(version, date, [item, ...])], the newest first."""
    releases = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        heading = re.match(r"^## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)$", line)
        if heading:
            try:
                date = datetime.date.fromisoformat(heading.group(2))
            except ValueError:
                fail(path, number, f"'{heading.group(2)}' is not a date")
            if releases and date > releases[-1][1]:
                fail(path, number, "a release dated after the one above it")
            releases.append((heading.group(1), date, []))
        elif line.startswith("## "):
            fail(path, number, "a release heading is '## VERSION (YYYY-MM-DD)'")
        elif line.startswith("- ") and releases:
            releases[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and releases and releases[-1][2]:
            releases[-1][2][-1] += " " + line.strip()
        elif line.strip() and releases:
            fail(path, number, "in a release, each change is a '- ' item")
    if not releases:
        fail(path, 1, "no release")
    for version, date, items in releases:
        if not items:
            sys.exit(f"{path}: release {version} lists no change")
    return releases


def plain(text):
    """Markdown's code marks and links left out."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "")


def changelog(releases):
    out = []
    for version, date, items in releases:
        out.append(f"{PACKAGE} ({version}-1) unstable; urgency=medium\n\n")
        for item in items:
            out.append(textwrap.fill(plain(item), width=78, initial_indent="  * ",
                                     subsequent_indent="    ", break_on_hyphens=False) + "\n")
        stamp = datetime.datetime.combine(date, datetime.time(), datetime.timezone.utc)
        out.append(f"\n -- {MAINTAINER}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n\n")
    return "".join(out).rstrip("\n") + "\n"


def metainfo_releases(releases):
    out = []
    for version, date, items in releases:
        out.append(f'    <release version="{version}" date="{date.isoformat()}">\n')
        out.append("      <description>\n        <ul>\n")
        for item in items:
            out.append(f"          <li>{escape(plain(item))}</li>\n")
        out.append("        </ul>\n      </description>\n    </release>\n")
    return "".join(out)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("changelog", "releases", "version"):
        sys.exit("usage: news.py changelog|releases|version NEWS.md")
    releases = read(sys.argv[2])
    if sys.argv[1] == "changelog":
        sys.stdout.write(changelog(releases))
    elif sys.argv[1] == "releases":
        sys.stdout.write(metainfo_releases(releases))
    else:
        print(releases[0][0])


main()
