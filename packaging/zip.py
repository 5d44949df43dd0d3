#!/usr/bin/env python3
"""A zip archive that is the same bytes from every build of a commit.

  zip.py ARCHIVE.zip PATH...

Each PATH (relative to the current folder; a folder adds everything in it,
in name order) goes in under its name, dated SOURCE_DATE_EPOCH (else now),
as rw-r--r-- (a folder rwxr-xr-x) and nothing else of the file system: no owner, no
access or change time (which zip tools put in an extra field and which
differ from one checkout to the next). The archive is written aside and
renamed into place whole.
"""
import os
import sys
import time
import zipfile


def entries(paths):
    for path in paths:
        if os.path.isdir(path):
            yield path, True
            for folder, subfolders, files in os.walk(path):
                subfolders.sort()
                for name in sorted(subfolders):
                    yield os.path.join(folder, name), True
                for name in sorted(files):
                    yield os.path.join(folder, name), False
        else:
            yield path, False


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: zip.py ARCHIVE.zip PATH...")
    archive, paths = sys.argv[1], sys.argv[2:]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or time.time())
    # DOS times cannot go before 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    part = archive + ".part"
    try:
        with zipfile.ZipFile(part, "w") as z:
            for path, is_dir in entries(paths):
                name = os.path.normpath(path).replace(os.sep, "/")
                info = zipfile.ZipInfo(name + "/" if is_dir else name, date_time=stamp)
                info.create_system = 3  # Unix, so that the permissions below are read
                mode = 0o755 if is_dir else 0o644  # none of the archives' files runs on Unix
                info.external_attr = ((0o040000 if is_dir else 0o100000) | mode) << 16
                if is_dir:
                    info.external_attr |= 0x10  # the DOS folder bit
                    z.writestr(info, b"")
                else:
                    info.compress_type = zipfile.ZIP_DEFLATED
                    with open(path, "rb") as f:
                        z.writestr(info, f.read(), compresslevel=9)
        os.replace(part, archive)
    except BaseException:
        if os.path.exists(part):
            os.remove(part)
        raise


main()
