<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AccessibleViews</name>
    <message>
        <source>%1, red %2, green %3, blue %4</source>
        <translation>%1, rot %2, grün %3, blau %4</translation>
    </message>
</context>
<context>
    <name>Arguments</name>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>option &apos;--format&apos; needs a value</source>
        <translation>Option &apos;--format&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown format %1 (one of %2)</source>
        <translation>unbekanntes Format %1 (eines von %2)</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>Option %1 nimmt keinen Wert</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>Option %1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>option %1 goes with &apos;--pick&apos;</source>
        <translation>Option %1 gilt nur mit &apos;--pick&apos;</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
&apos;%1 --help&apos; gibt weitere Informationen.
</translation>
    </message>
    <message>
        <source>Usage: tintwell [--pick [--format NAME] [--copy]]
A small colour picker. Without options it opens its window; with --pick it picks one pixel of
the screen and prints its colour in the clip format set in the window&apos;s Configuration.

Options:
  --pick         Pick a colour from the screen and print it on standard output, with a line
                 end: a left click, Enter or Space picks, Escape or another button cancels.
                 The settings are read, never written.
  --format NAME  With --pick, print the colour in this form instead (for FF8000):
                   clip   the clip format of the Configuration (the default)
                   hex    #FF8000
                   rgb    rgb(255 128 0)
                   hsl    hsl(30 100% 50%)
                   hsv    hsv(30, 100%, 100%)
                   oklch  oklch(73.2% 0.186 53)
                   name   darkorange (the nearest named colour)
  --copy         With --pick, also put the printed text on the clipboard, where it stays
                 after the program has ended, as the text of &quot;&amp;Clip&quot; does.
  -h, --help     Print this help and exit.
  -v, --version  Print the version and exit.

Qt&apos;s own options, such as -platform NAME, -display NAME or -style NAME, are accepted too.

Exit status:
  0  done: a colour picked, or the window closed with everything saved
  1  cancelled, or the window closed with a file not saved
  2  a usage error: an option or argument the program does not know
  3  the program could not do its work: no display, nothing of the screen to pick from,
     or the colour, this help or the version could not be written

Report bugs at https://github.com/tintwell/Tintwell/issues
</source>
        <translation>Aufruf: tintwell [--pick [--format NAME] [--copy]]
Ein kleines Programm zur Farbauswahl. Ohne Optionen öffnet es sein Fenster; mit --pick nimmt es
einen Pixel des Bildschirms auf und gibt seine Farbe im Kopierformat aus, das in den
Einstellungen des Fensters gesetzt ist.

Optionen:
  --pick         Eine Farbe vom Bildschirm aufnehmen und mit einem Zeilenende auf der
                 Standardausgabe ausgeben: ein Linksklick, Enter oder Leertaste nimmt auf,
                 Escape oder eine andere Maustaste bricht ab.
                 Die Einstellungen werden gelesen, nie geschrieben.
  --format NAME  Mit --pick die Farbe stattdessen in dieser Form ausgeben (für FF8000):
                   clip   das Kopierformat der Einstellungen (die Vorgabe)
                   hex    #FF8000
                   rgb    rgb(255 128 0)
                   hsl    hsl(30 100% 50%)
                   hsv    hsv(30, 100%, 100%)
                   oklch  oklch(73.2% 0.186 53)
                   name   darkorange (die nächstliegende benannte Farbe)
  --copy         Mit --pick den ausgegebenen Text auch in die Zwischenablage legen, wo er
                 nach dem Programmende bleibt, wie der Text von „&amp;Kopieren“.
  -h, --help     Diese Hilfe ausgeben und beenden.
  -v, --version  Die Version ausgeben und beenden.

Qts eigene Optionen wie -platform NAME, -display NAME oder -style NAME werden ebenfalls
angenommen.

Rückgabewert:
  0  erledigt: eine Farbe aufgenommen, oder das Fenster mit allem gespeichert geschlossen
  1  abgebrochen, oder das Fenster mit einer nicht gespeicherten Datei geschlossen
  2  ein Aufruffehler: eine Option oder ein Argument, das das Programm nicht kennt
  3  das Programm konnte seine Arbeit nicht tun: keine Anzeige, nichts vom Bildschirm zum
     Aufnehmen, oder die Farbe, diese Hilfe oder die Version konnte nicht geschrieben
     werden

Fehler bitte melden unter https://github.com/tintwell/Tintwell/issues
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>cannot write the colour: %1</source>
        <translation>die Farbe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>cannot put the colour on the clipboard</source>
        <translation>die Farbe kann nicht in die Zwischenablage gelegt werden</translation>
    </message>
    <message>
        <source>cannot keep the colour on the clipboard after the program ends</source>
        <translation>die Farbe kann nach dem Programmende nicht in der Zwischenablage bleiben</translation>
    </message>
    <message>
        <source>on Wayland the colour stays on the clipboard only if a clipboard manager takes it</source>
        <translation>unter Wayland bleibt die Farbe nur in der Zwischenablage, wenn eine Zwischenablageverwaltung sie übernimmt</translation>
    </message>
    <message>
        <source>cannot pick: %1</source>
        <translation>keine Aufnahme möglich: %1</translation>
    </message>
</context>
<context>
    <name>ContrastText</name>
    <message>
        <source>pass</source>
        <translation>erfüllt</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>nicht erfüllt</translation>
    </message>
    <message>
        <source>Contrast %1: AA %2, AAA %3; large text AA %4, AAA %5</source>
        <translation>Kontrast %1: AA %2, AAA %3; großer Text AA %4, AAA %5</translation>
    </message>
    <message>
        <source>%1 AAA</source>
        <translation>%1 AAA</translation>
    </message>
    <message>
        <source>%1 AA</source>
        <translation>%1 AA</translation>
    </message>
    <message>
        <source>%1 AA large</source>
        <translation>%1 AA groß</translation>
    </message>
    <message>
        <source>%1 fails</source>
        <translation>%1 zu gering</translation>
    </message>
</context>
<context>
    <name>DesktopSnapshot</name>
    <message>
        <source>The desktop did not share the screen: nothing can be picked</source>
        <translation>Der Desktop hat den Bildschirm nicht freigegeben: es kann nichts aufgenommen werden</translation>
    </message>
    <message>
        <source>the desktop did not share the screen</source>
        <translation>der Desktop hat den Bildschirm nicht freigegeben</translation>
    </message>
    <message>
        <source>the desktop did not share the screen (%1)</source>
        <translation>der Desktop hat den Bildschirm nicht freigegeben (%1)</translation>
    </message>
</context>
<context>
    <name>DisplayConnection</name>
    <message>
        <source>%1: cannot open the display: %2
</source>
        <translation>%1: die Anzeige kann nicht geöffnet werden: %2
</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
    </message>
    <message>
        <source>no window system answered</source>
        <translation>kein Fenstersystem hat geantwortet</translation>
    </message>
</context>
<context>
    <name>PortalScreenshot</name>
    <message>
        <source>no desktop portal answers on the session bus</source>
        <translation>kein Desktop-Portal antwortet auf dem Sitzungsbus</translation>
    </message>
    <message>
        <source>the desktop portal failed: %1</source>
        <translation>das Desktop-Portal ist gescheitert: %1</translation>
    </message>
    <message>
        <source>the desktop portal named no picture</source>
        <translation>das Desktop-Portal hat kein Bild genannt</translation>
    </message>
    <message>
        <source>the screenshot was cancelled</source>
        <translation>die Bildschirmaufnahme wurde abgebrochen</translation>
    </message>
    <message>
        <source>the desktop refused the screenshot</source>
        <translation>der Desktop hat die Bildschirmaufnahme abgelehnt</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture is not a local file: %1</source>
        <translation>das Bild des Desktop-Portals ist keine lokale Datei: %1</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture cannot be read: %1</source>
        <translation>das Bild des Desktop-Portals kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>there is no session bus</source>
        <translation>es gibt keinen Sitzungsbus</translation>
    </message>
    <message>
        <source>the program is ending</source>
        <translation>das Programm wird beendet</translation>
    </message>
    <message>
        <source>the desktop portal did not answer in time</source>
        <translation>das Desktop-Portal hat nicht rechtzeitig geantwortet</translation>
    </message>
</context>
<context>
    <name>SaveFailure</name>
    <message>
        <source>%1 in %2</source>
        <comment>a file name in its folder</comment>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>Your changes could not be saved.</source>
        <translation>Ihre Änderungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Tintwell: not saved</source>
        <translation>Tintwell: nicht gespeichert</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Ohne Speichern schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>not saved: %1</source>
        <translation>nicht gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::ClipMenu</name>
    <message>
        <source>Copy as %1</source>
        <translation>Als %1 kopieren</translation>
    </message>
    <message>
        <source>Lower-case hexadecimal</source>
        <translation>Hexadezimal in Kleinbuchstaben</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form1</name>
    <message>
        <source>Screen colour picker, screen %1</source>
        <translation>Bildschirmpipette, Bildschirm %1</translation>
    </message>
    <message>
        <source>Screen colour picker</source>
        <translation>Bildschirmpipette</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form5</name>
    <message>
        <source>Configuration</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Clip format</source>
        <translation>Kopierformat</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadezimal</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <source>R</source>
        <comment>red</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Separator 1</source>
        <translation>Trennzeichen 1</translation>
    </message>
    <message>
        <source>G</source>
        <comment>green</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Separator 2</source>
        <translation>Trennzeichen 2</translation>
    </message>
    <message>
        <source>B</source>
        <comment>blue</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>Sample :</source>
        <translation>Muster:</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form7</name>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Foreground colour</source>
        <translation>Vordergrundfarbe</translation>
    </message>
    <message>
        <source>SwapObject</source>
        <translation>Farbplatz wechseln</translation>
    </message>
    <message>
        <source>Space switches between the background and the foreground colour</source>
        <translation>Die Leertaste wechselt zwischen Hintergrund- und Vordergrundfarbe</translation>
    </message>
    <message>
        <source>R</source>
        <comment>red</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <comment>green</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <comment>blue</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Red slider</source>
        <translation>Rot, Schieberegler</translation>
    </message>
    <message>
        <source>Green slider</source>
        <translation>Grün, Schieberegler</translation>
    </message>
    <message>
        <source>Blue slider</source>
        <translation>Blau, Schieberegler</translation>
    </message>
    <message>
        <source>Red, hexadecimal</source>
        <translation>Rot, hexadezimal</translation>
    </message>
    <message>
        <source>Green, hexadecimal</source>
        <translation>Grün, hexadezimal</translation>
    </message>
    <message>
        <source>Blue, hexadecimal</source>
        <translation>Blau, hexadezimal</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Immer oben</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Clip</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Web-safe colours</source>
        <translation>Websichere Farben</translation>
    </message>
    <message>
        <source>Your colours</source>
        <translation>Eigene Farben</translation>
    </message>
    <message>
        <source>Current slot: background</source>
        <translation>Aktiver Farbplatz: Hintergrund</translation>
    </message>
    <message>
        <source>Current colour</source>
        <translation>Aktuelle Farbe</translation>
    </message>
    <message>
        <source>Pick a colour from the screen</source>
        <translation>Farbe vom Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>CommonPalette</source>
        <translation>Allgemeine Palette</translation>
    </message>
    <message>
        <source>UserPalette / Set : Shift+R-Button</source>
        <translation>Eigene Palette / Setzen: Umschalt+Rechtsklick</translation>
    </message>
    <message>
        <source>CurrentColor</source>
        <translation>Aktuelle Farbe</translation>
    </message>
    <message>
        <source>ColorPicker</source>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Opens the screen picker. Shortcut: %1</source>
        <translation>Öffnet die Bildschirmpipette. Tastenkürzel: %1</translation>
    </message>
    <message>
        <source>Row %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>Current slot: foreground</source>
        <translation>Aktiver Farbplatz: Vordergrund</translation>
    </message>
    <message>
        <source>named %1</source>
        <translation>benannt %1</translation>
    </message>
    <message>
        <source>nearest name %1</source>
        <translation>nächster Name %1</translation>
    </message>
    <message>
        <source>The clipboard holds no colour</source>
        <translation>Die Zwischenablage enthält keine Farbe</translation>
    </message>
    <message>
        <source>Not a colour: %1</source>
        <translation>Keine Farbe: %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::RecentMenu</name>
    <message>
        <source>Recent colours</source>
        <translation>Zuletzt verwendete Farben</translation>
    </message>
    <message>
        <source>No recent colours</source>
        <translation>Keine zuletzt verwendeten Farben</translation>
    </message>
    <message>
        <source>Clear recent colours</source>
        <translation>Zuletzt verwendete Farben leeren</translation>
    </message>
</context>
</TS>
