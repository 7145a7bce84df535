"""twl.ini read the way a user opening it in an editor sees it: sections and keys in file order."""

from pathlib import Path


class IniFile:
    """The entries of an INI file in order, and whether every line ends with CR LF."""

    def __init__(self, data: bytes):
        self.data = data
        self.entries = []  # (section, key, value) in file order
        self.sections = []
        text = data.decode("utf-8")
        lines = text.split("\r\n")
        if lines and lines[-1] == "":
            lines.pop()
        self.crlf = data.endswith(b"\r\n") and all("\n" not in line for line in lines)
        section = None
        for line in lines:
            stripped = line.strip()
            if not stripped or stripped.startswith(";"):
                continue
            if stripped.startswith("[") and stripped.endswith("]"):
                section = stripped[1:-1]
                self.sections.append(section)
            elif "=" in line:
                key, value = line.split("=", 1)
                self.entries.append((section, key.strip(), value.strip()))

    @classmethod
    def read(cls, path):
        return cls(Path(path).read_bytes())

    def keys(self, section):
        return [key for s, key, _ in self.entries if s == section]

    def get(self, section, key):
        matches = [value for s, k, value in self.entries if s == section and k.lower() == key.lower()]
        if len(matches) != 1:
            raise KeyError(f"[{section}] {key}: {len(matches)} entries")
        return matches[0]

    def section(self, name):
        return {key: value for s, key, value in self.entries if s == name}

    @staticmethod
    def compose(sections):
        """INI text with CR LF line ends from {section: {key: value}}, in the dicts' order."""
        lines = []
        for name, values in sections.items():
            lines.append(f"[{name}]")
            lines.extend(f"{key}={value}" for key, value in values.items())
        return ("\r\n".join(lines) + "\r\n").encode("utf-8")
