"""No binary of ours tells the loader to look for libraries in a folder that someone else may
write: every RUNPATH or RPATH entry of every built executable (the program, its helper, the
tests, the benchmarks) and of the installed tree is an absolute path, never empty (the loader
reads an empty entry as the current folder), relative, or based on $ORIGIN (the program folder
of a portable copy is its user's to write)."""

import os
import shutil
import struct
import tempfile
import unittest
from pathlib import Path

from installtree import build_dir, install

DT_NEEDED, DT_STRTAB, DT_STRSZ, DT_RPATH, DT_RUNPATH = 1, 5, 10, 15, 29
SHT_DYNAMIC = 6
ET_EXEC, ET_DYN = 2, 3


class DynamicSection:
    """The string entries of an ELF file's dynamic section: NEEDED, RPATH, RUNPATH."""

    def __init__(self, data):
        if data[:4] != b"\x7fELF":
            raise ValueError("not an ELF file")
        self.wide = data[4] == 2
        self.order = "<" if data[5] == 1 else ">"
        self.data = data
        self.type = self._unpack("H", 16)[0]
        self.entries = self._read_entries()

    def _unpack(self, fmt, offset):
        return struct.unpack_from(self.order + fmt, self.data, offset)

    def _sections(self):
        """(type, address, offset, size, link) of each section header."""
        if self.wide:
            shoff, = self._unpack("Q", 0x28)
            shentsize, shnum = self._unpack("HH", 0x3A)
            layout, fields = "IIQQQQII", (1, 3, 4, 5, 6)
        else:
            shoff, = self._unpack("I", 0x20)
            shentsize, shnum = self._unpack("HH", 0x2E)
            layout, fields = "IIIIIIII", (1, 3, 4, 5, 6)
        for index in range(shnum):
            header = self._unpack(layout, shoff + index * shentsize)
            yield tuple(header[field] for field in fields)

    def _read_entries(self):
        sections = list(self._sections())
        entries = {}
        for kind, _address, offset, size, link in sections:
            if kind != SHT_DYNAMIC:
                continue
            strings_offset = sections[link][1]
            pair = "qQ" if self.wide else "iI"
            step = struct.calcsize(pair)
            for at in range(offset, offset + size, step):
                tag, value = self._unpack(pair, at)
                if tag == 0:
                    break
                if tag in (DT_NEEDED, DT_RPATH, DT_RUNPATH):
                    start = strings_offset + value
                    text = self.data[start:self.data.index(b"\0", start)].decode()
                    entries.setdefault(tag, []).append(text)
        return entries

    def search_paths(self):
        """Every folder named by RPATH and RUNPATH, in order, empty ones included."""
        return [folder for tag in (DT_RPATH, DT_RUNPATH) for text in self.entries.get(tag, [])
                for folder in text.split(":")]


def linked_binaries(root):
    """Executables and shared objects under root, outside CMake's own scratch folders."""
    found = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [name for name in subfolders if name != "CMakeFiles"]
        for name in files:
            path = Path(folder) / name
            if path.is_symlink() or not path.is_file():
                continue
            with open(path, "rb") as file:
                if file.read(4) != b"\x7fELF":
                    continue
            section = DynamicSection(path.read_bytes())
            if section.type in (ET_EXEC, ET_DYN):
                found[path] = section
    return found


def unsafe_folders(section):
    return [folder for folder in section.search_paths()
            if not folder.startswith("/") or "$ORIGIN" in folder or "${ORIGIN}" in folder]


class RunpathTest(unittest.TestCase):
    def check_tree(self, root, expected):
        binaries = linked_binaries(root)
        names = {path.name for path in binaries}
        self.assertLessEqual(set(expected), names, f"binaries found under {root}")
        # The reader must see the dynamic section at all, or every check below would pass.
        program = next(section for path, section in binaries.items() if path.name == "tintwell")
        self.assertTrue(any(name.startswith("libQt6Core.so")
                            for name in program.entries.get(DT_NEEDED, [])), program.entries)
        for path, section in sorted(binaries.items()):
            with self.subTest(str(path.relative_to(root))):
                self.assertEqual(unsafe_folders(section), [],
                                 f"{path}: RPATH/RUNPATH {section.search_paths()!r}")

    def test_built_binaries_search_no_folder_that_others_may_write(self):
        self.check_tree(build_dir(), ["tintwell"])

    def test_installed_binaries_search_no_folder_that_others_may_write(self):
        folder = Path(tempfile.mkdtemp(prefix="tintwell-runpath-"))
        try:
            self.check_tree(install(folder / "prefix"),
                            ["tintwell"])
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
