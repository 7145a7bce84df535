"""Every language the program speaks is spoken by its menu entry and its software-centre
metadata too: a language added to translations/LINGUAS without them fails here."""

import configparser
import sys
import unittest
import xml.etree.ElementTree as ElementTree

from installtree import APP_ID, SOURCE_DIR

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def languages():
    lines = (SOURCE_DIR / "translations" / "LINGUAS").read_text(encoding="utf-8").splitlines()
    return [line for line in lines if line and not line.startswith("#")]


class LanguageTest(unittest.TestCase):
    def test_the_desktop_entry_is_translated(self):
        entry = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
        entry.optionxform = str
        entry.read(SOURCE_DIR / "packaging" / f"{APP_ID}.desktop", encoding="utf-8")
        for section in entry.sections():
            keys = [key for key in ("Name", "GenericName", "Comment", "Keywords")
                    if entry.has_option(section, key)]
            for language in languages():
                for key in keys:
                    with self.subTest(section=section, key=f"{key}[{language}]"):
                        translated = entry.get(section, f"{key}[{language}]", fallback="")
                        self.assertTrue(translated.strip())

    def test_the_metainfo_is_translated(self):
        component = ElementTree.parse(SOURCE_DIR / "packaging" / f"{APP_ID}.metainfo.xml").getroot()
        untranslated = [element for element in component.iter()
                        if element.tag in ("name", "summary", "caption", "p", "li")
                        and XML_LANG not in element.attrib
                        and element.text and element.text.strip()]
        # The release notes are written once, in English.
        releases = {element for release in component.iter("release") for element in release.iter()}
        for language in languages():
            for element in untranslated:
                if element in releases:
                    continue
                with self.subTest(language=language, text=element.text.strip()[:40]):
                    siblings = [other for other in self.parent_of(component, element)
                                if other.tag == element.tag
                                and other.attrib.get(XML_LANG) == language]
                    self.assertTrue(siblings)

    @staticmethod
    def parent_of(root, child):
        return next(parent for parent in root.iter() if child in list(parent))


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
