"""Installs this build with `cmake --install` into a folder of the caller's, as a user would."""

import os
import subprocess
from pathlib import Path

APP_ID = "io.github.tintwell.Tintwell"
SOURCE_DIR = Path(os.environ.get("TINTWELL_SOURCE_DIR", Path(__file__).resolve().parents[2]))


def build_dir():
    folder = os.environ.get("TINTWELL_BUILD_DIR")
    if not folder or not (Path(folder) / "CMakeCache.txt").is_file():
        raise RuntimeError(f"no configured build folder at '{folder}' (TINTWELL_BUILD_DIR)")
    return Path(folder)


def install(prefix):
    """Installs into prefix; returns the prefix as a Path."""
    cmake = os.environ.get("CMAKE_COMMAND", "cmake")
    result = subprocess.run([cmake, "--install", str(build_dir()), "--prefix", str(prefix)],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
    return Path(prefix)


def desktop_entry(path, wanted="Desktop Entry"):
    """A group of a desktop file, [Desktop Entry] unless named, as a dict (no locale keys here)."""
    entry, group = {}, None
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = line.strip("[]")
        elif "=" in line and group == wanted and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = value.strip()
    return entry


def configured_bindir():
    """The folder this build installs the program to (CMAKE_INSTALL_FULL_BINDIR)."""
    cache = {}
    for line in (build_dir() / "CMakeCache.txt").read_text().splitlines():
        if "=" in line and ":" in line.split("=", 1)[0] and not line.startswith(("//", "#")):
            key, value = line.split("=", 1)
            cache[key.split(":", 1)[0]] = value
    bindir = Path(cache.get("CMAKE_INSTALL_BINDIR", "bin"))
    return bindir if bindir.is_absolute() else Path(cache["CMAKE_INSTALL_PREFIX"]) / bindir


def install_staged(destdir):
    """Installs with the configured prefix below destdir, as a package build stages its tree;
    returns the staged copy of the configured bindir."""
    cmake = os.environ.get("CMAKE_COMMAND", "cmake")
    result = subprocess.run([cmake, "--install", str(build_dir())], capture_output=True,
                            text=True, timeout=120, env=dict(os.environ, DESTDIR=str(destdir)))
    if result.returncode != 0:
        raise RuntimeError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
    return Path(destdir) / configured_bindir().relative_to("/")
