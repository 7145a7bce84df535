"""A file system whose files open and never give a byte: each read waits for ever, as a read
from a FUSE server that has stopped answering does (the document portal serves its files so).
Mounted at the folder named on the command line, in the foreground, until it is killed or
unmounted. It holds one file, Screenshot.png, of 1000 bytes, written just now."""

import errno
import stat
import sys
import threading
import time

import fusepy


class StuckFiles(fusepy.Operations):
    def __init__(self):
        self.written = time.time()

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path == "/Screenshot.png":
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": 1000,
                    "st_mtime": self.written, "st_ctime": self.written}
        raise fusepy.FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "Screenshot.png"]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        threading.Event().wait()


if __name__ == "__main__":
    fusepy.FUSE(StuckFiles(), sys.argv[1], foreground=True, nothreads=False)
