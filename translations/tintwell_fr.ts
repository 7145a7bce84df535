<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AccessibleViews</name>
    <message>
        <source>%1, red %2, green %3, blue %4</source>
        <translation>%1, rouge %2, vert %3, bleu %4</translation>
    </message>
</context>
<context>
    <name>Arguments</name>
    <message>
        <source>unexpected argument %1</source>
        <translation>argument inattendu %1</translation>
    </message>
    <message>
        <source>option &apos;--format&apos; needs a value</source>
        <translation>l&apos;option &apos;--format&apos; demande une valeur</translation>
    </message>
    <message>
        <source>unknown format %1 (one of %2)</source>
        <translation>format inconnu %1 (au choix : %2)</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>l&apos;option %1 ne prend pas de valeur</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>l&apos;option %1 demande une valeur</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>option %1 goes with &apos;--pick&apos;</source>
        <translation>l&apos;option %1 va avec &apos;--pick&apos;</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Saisissez &apos;%1 --help&apos; pour plus d&apos;informations.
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
        <translation>Usage : tintwell [--pick [--format NOM] [--copy]]
Un petit sélecteur de couleur. Sans option, il ouvre sa fenêtre ; avec --pick, il prélève un
pixel de l&apos;écran et affiche sa couleur au format de copie réglé dans la Configuration de la
fenêtre.

Options :
  --pick         Prélever une couleur à l&apos;écran et l&apos;afficher sur la sortie standard, suivie
                 d&apos;une fin de ligne : un clic gauche, Entrée ou Espace prélève, Échap ou un
                 autre bouton annule.
                 Les réglages sont lus, jamais écrits.
  --format NOM   Avec --pick, afficher plutôt la couleur sous cette forme (pour FF8000) :
                   clip   le format de copie de la Configuration (par défaut)
                   hex    #FF8000
                   rgb    rgb(255 128 0)
                   hsl    hsl(30 100% 50%)
                   hsv    hsv(30, 100%, 100%)
                   oklch  oklch(73.2% 0.186 53)
                   name   darkorange (la couleur nommée la plus proche)
  --copy         Avec --pick, mettre aussi le texte affiché dans le presse-papiers, où il
                 reste après la fin du programme, comme le texte de « &amp;Copier ».
  -h, --help     Afficher cette aide et quitter.
  -v, --version  Afficher la version et quitter.

Les options propres à Qt, comme -platform NOM, -display NOM ou -style NOM, sont aussi
acceptées.

Code de sortie :
  0  terminé : une couleur prélevée, ou la fenêtre fermée avec tout enregistré
  1  annulé, ou la fenêtre fermée avec un fichier non enregistré
  2  une erreur d&apos;usage : une option ou un argument que le programme ne connaît pas
  3  le programme n&apos;a pas pu faire son travail : pas d&apos;affichage, rien de l&apos;écran à
     prélever, ou la couleur, cette aide ou la version n&apos;a pas pu être écrite

Signalez les bogues sur https://github.com/tintwell/Tintwell/issues
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>cannot write the colour: %1</source>
        <translation>impossible d&apos;écrire la couleur : %1</translation>
    </message>
    <message>
        <source>cannot put the colour on the clipboard</source>
        <translation>impossible de mettre la couleur dans le presse-papiers</translation>
    </message>
    <message>
        <source>cannot keep the colour on the clipboard after the program ends</source>
        <translation>impossible de garder la couleur dans le presse-papiers après la fin du programme</translation>
    </message>
    <message>
        <source>on Wayland the colour stays on the clipboard only if a clipboard manager takes it</source>
        <translation>sous Wayland, la couleur ne reste dans le presse-papiers que si un gestionnaire de presse-papiers la prend</translation>
    </message>
    <message>
        <source>cannot pick: %1</source>
        <translation>impossible de prélever : %1</translation>
    </message>
</context>
<context>
    <name>ContrastText</name>
    <message>
        <source>pass</source>
        <translation>conforme</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>non conforme</translation>
    </message>
    <message>
        <source>Contrast %1: AA %2, AAA %3; large text AA %4, AAA %5</source>
        <translation>Contraste %1 : AA %2, AAA %3 ; grand texte AA %4, AAA %5</translation>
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
        <translation>%1 AA grand</translation>
    </message>
    <message>
        <source>%1 fails</source>
        <translation>%1 échec</translation>
    </message>
</context>
<context>
    <name>DesktopSnapshot</name>
    <message>
        <source>The desktop did not share the screen: nothing can be picked</source>
        <translation>Le bureau n&apos;a pas partagé l&apos;écran : rien ne peut être prélevé</translation>
    </message>
    <message>
        <source>the desktop did not share the screen</source>
        <translation>le bureau n&apos;a pas partagé l&apos;écran</translation>
    </message>
    <message>
        <source>the desktop did not share the screen (%1)</source>
        <translation>le bureau n&apos;a pas partagé l&apos;écran (%1)</translation>
    </message>
</context>
<context>
    <name>DisplayConnection</name>
    <message>
        <source>%1: cannot open the display: %2
</source>
        <translation>%1: impossible d&apos;ouvrir l&apos;affichage : %2
</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini</translation>
    </message>
    <message>
        <source>no window system answered</source>
        <translation>aucun système de fenêtrage n&apos;a répondu</translation>
    </message>
</context>
<context>
    <name>PortalScreenshot</name>
    <message>
        <source>no desktop portal answers on the session bus</source>
        <translation>aucun portail de bureau ne répond sur le bus de session</translation>
    </message>
    <message>
        <source>the desktop portal failed: %1</source>
        <translation>le portail de bureau a échoué : %1</translation>
    </message>
    <message>
        <source>the desktop portal named no picture</source>
        <translation>le portail de bureau n&apos;a indiqué aucune image</translation>
    </message>
    <message>
        <source>the screenshot was cancelled</source>
        <translation>la capture d&apos;écran a été annulée</translation>
    </message>
    <message>
        <source>the desktop refused the screenshot</source>
        <translation>le bureau a refusé la capture d&apos;écran</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture is not a local file: %1</source>
        <translation>l&apos;image du portail de bureau n&apos;est pas un fichier local : %1</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture cannot be read: %1</source>
        <translation>l&apos;image du portail de bureau ne peut pas être lue : %1</translation>
    </message>
    <message>
        <source>there is no session bus</source>
        <translation>il n&apos;y a pas de bus de session</translation>
    </message>
    <message>
        <source>the program is ending</source>
        <translation>le programme se termine</translation>
    </message>
    <message>
        <source>the desktop portal did not answer in time</source>
        <translation>le portail de bureau n&apos;a pas répondu à temps</translation>
    </message>
</context>
<context>
    <name>SaveFailure</name>
    <message>
        <source>%1 in %2</source>
        <comment>a file name in its folder</comment>
        <translation>%1 dans %2</translation>
    </message>
    <message>
        <source>Your changes could not be saved.</source>
        <translation>Vos modifications n&apos;ont pas pu être enregistrées.</translation>
    </message>
    <message>
        <source>Tintwell: not saved</source>
        <translation>Tintwell : non enregistré</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Fermer sans enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>not saved: %1</source>
        <translation>non enregistré : %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::ClipMenu</name>
    <message>
        <source>Copy as %1</source>
        <translation>Copier en %1</translation>
    </message>
    <message>
        <source>Lower-case hexadecimal</source>
        <translation>Hexadécimal en minuscules</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form1</name>
    <message>
        <source>Screen colour picker, screen %1</source>
        <translation>Pipette d&apos;écran, écran %1</translation>
    </message>
    <message>
        <source>Screen colour picker</source>
        <translation>Pipette d&apos;écran</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form5</name>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Clip format</source>
        <translation>Format de copie</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Décimal</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadécimal</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Préfixe</translation>
    </message>
    <message>
        <source>R</source>
        <comment>red</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Separator 1</source>
        <translation>Séparateur 1</translation>
    </message>
    <message>
        <source>G</source>
        <comment>green</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>Separator 2</source>
        <translation>Séparateur 2</translation>
    </message>
    <message>
        <source>B</source>
        <comment>blue</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Suffixe</translation>
    </message>
    <message>
        <source>Sample :</source>
        <translation>Aperçu :</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form7</name>
    <message>
        <source>Background colour</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Foreground colour</source>
        <translation>Couleur de premier plan</translation>
    </message>
    <message>
        <source>SwapObject</source>
        <translation>Changer d&apos;emplacement</translation>
    </message>
    <message>
        <source>Space switches between the background and the foreground colour</source>
        <translation>Espace bascule entre la couleur d&apos;arrière-plan et celle de premier plan</translation>
    </message>
    <message>
        <source>R</source>
        <comment>red</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <comment>green</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>B</source>
        <comment>blue</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Red slider</source>
        <translation>Rouge, curseur</translation>
    </message>
    <message>
        <source>Green slider</source>
        <translation>Vert, curseur</translation>
    </message>
    <message>
        <source>Blue slider</source>
        <translation>Bleu, curseur</translation>
    </message>
    <message>
        <source>Red, hexadecimal</source>
        <translation>Rouge, hexadécimal</translation>
    </message>
    <message>
        <source>Green, hexadecimal</source>
        <translation>Vert, hexadécimal</translation>
    </message>
    <message>
        <source>Blue, hexadecimal</source>
        <translation>Bleu, hexadécimal</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Au-dessus</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>&amp;Clip</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Web-safe colours</source>
        <translation>Couleurs sûres pour le Web</translation>
    </message>
    <message>
        <source>Your colours</source>
        <translation>Vos couleurs</translation>
    </message>
    <message>
        <source>Current slot: background</source>
        <translation>Emplacement actif : arrière-plan</translation>
    </message>
    <message>
        <source>Current colour</source>
        <translation>Couleur actuelle</translation>
    </message>
    <message>
        <source>Pick a colour from the screen</source>
        <translation>Prélever une couleur à l&apos;écran</translation>
    </message>
    <message>
        <source>CommonPalette</source>
        <translation>Palette commune</translation>
    </message>
    <message>
        <source>UserPalette / Set : Shift+R-Button</source>
        <translation>Palette personnelle / Enregistrer : Maj+clic droit</translation>
    </message>
    <message>
        <source>CurrentColor</source>
        <translation>Couleur actuelle</translation>
    </message>
    <message>
        <source>ColorPicker</source>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Opens the screen picker. Shortcut: %1</source>
        <translation>Ouvre la pipette d&apos;écran. Raccourci : %1</translation>
    </message>
    <message>
        <source>Row %1, column %2: %3</source>
        <translation>Ligne %1, colonne %2 : %3</translation>
    </message>
    <message>
        <source>Current slot: foreground</source>
        <translation>Emplacement actif : premier plan</translation>
    </message>
    <message>
        <source>named %1</source>
        <translation>nommée %1</translation>
    </message>
    <message>
        <source>nearest name %1</source>
        <translation>nom le plus proche %1</translation>
    </message>
    <message>
        <source>The clipboard holds no colour</source>
        <translation>Le presse-papiers ne contient pas de couleur</translation>
    </message>
    <message>
        <source>Not a colour: %1</source>
        <translation>Pas une couleur : %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::RecentMenu</name>
    <message>
        <source>Recent colours</source>
        <translation>Couleurs récentes</translation>
    </message>
    <message>
        <source>No recent colours</source>
        <translation>Aucune couleur récente</translation>
    </message>
    <message>
        <source>Clear recent colours</source>
        <translation>Effacer les couleurs récentes</translation>
    </message>
</context>
</TS>
