<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AccessibleViews</name>
    <message>
        <source>%1, red %2, green %3, blue %4</source>
        <translation>%1, rojo %2, verde %3, azul %4</translation>
    </message>
</context>
<context>
    <name>Arguments</name>
    <message>
        <source>unexpected argument %1</source>
        <translation>argumento inesperado %1</translation>
    </message>
    <message>
        <source>option &apos;--format&apos; needs a value</source>
        <translation>la opción &apos;--format&apos; necesita un valor</translation>
    </message>
    <message>
        <source>unknown format %1 (one of %2)</source>
        <translation>formato desconocido %1 (uno de %2)</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>la opción %1 no admite valor</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>la opción %1 necesita un valor</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
    <message>
        <source>option %1 goes with &apos;--pick&apos;</source>
        <translation>la opción %1 solo vale con &apos;--pick&apos;</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Pruebe &apos;%1 --help&apos; para más información.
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
        <translation>Uso: tintwell [--pick [--format NOMBRE] [--copy]]
Un pequeño selector de color. Sin opciones abre su ventana; con --pick toma un píxel de la
pantalla y escribe su color en el formato de copia fijado en la Configuración de la ventana.

Opciones:
  --pick           Tomar un color de la pantalla y escribirlo en la salida estándar, con un
                   fin de línea: un clic izquierdo, Intro o Espacio lo toma, Escape u otro
                   botón cancela.
                   La configuración se lee, nunca se escribe.
  --format NOMBRE  Con --pick, escribir el color en esta forma (para FF8000):
                     clip   el formato de copia de la Configuración (el predeterminado)
                     hex    #FF8000
                     rgb    rgb(255 128 0)
                     hsl    hsl(30 100% 50%)
                     hsv    hsv(30, 100%, 100%)
                     oklch  oklch(73.2% 0.186 53)
                     name   darkorange (el color con nombre más cercano)
  --copy           Con --pick, poner también el texto escrito en el portapapeles, donde
                   permanece después de que termine el programa, como el texto de «&amp;Copiar».
  -h, --help       Mostrar esta ayuda y salir.
  -v, --version    Mostrar la versión y salir.

También se aceptan las opciones propias de Qt, como -platform NOMBRE, -display NOMBRE o
-style NOMBRE.

Estado de salida:
  0  hecho: un color tomado, o la ventana cerrada con todo guardado
  1  cancelado, o la ventana cerrada con un archivo sin guardar
  2  un error de uso: una opción o un argumento que el programa no conoce
  3  el programa no pudo hacer su trabajo: no hay pantalla, nada de la pantalla para tomar,
     o no se pudo escribir el color, esta ayuda o la versión

Informe de errores en https://github.com/tintwell/Tintwell/issues
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>cannot write the colour: %1</source>
        <translation>no se puede escribir el color: %1</translation>
    </message>
    <message>
        <source>cannot put the colour on the clipboard</source>
        <translation>no se puede poner el color en el portapapeles</translation>
    </message>
    <message>
        <source>cannot keep the colour on the clipboard after the program ends</source>
        <translation>no se puede mantener el color en el portapapeles cuando termine el programa</translation>
    </message>
    <message>
        <source>on Wayland the colour stays on the clipboard only if a clipboard manager takes it</source>
        <translation>en Wayland el color solo permanece en el portapapeles si un gestor de portapapeles lo recoge</translation>
    </message>
    <message>
        <source>cannot pick: %1</source>
        <translation>no se puede tomar el color: %1</translation>
    </message>
</context>
<context>
    <name>ContrastText</name>
    <message>
        <source>pass</source>
        <translation>cumple</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>no cumple</translation>
    </message>
    <message>
        <source>Contrast %1: AA %2, AAA %3; large text AA %4, AAA %5</source>
        <translation>Contraste %1: AA %2, AAA %3; texto grande AA %4, AAA %5</translation>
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
        <translation>%1 AA gde.</translation>
    </message>
    <message>
        <source>%1 fails</source>
        <translation>%1 falla</translation>
    </message>
</context>
<context>
    <name>DesktopSnapshot</name>
    <message>
        <source>The desktop did not share the screen: nothing can be picked</source>
        <translation>El escritorio no compartió la pantalla: no se puede tomar ningún color</translation>
    </message>
    <message>
        <source>the desktop did not share the screen</source>
        <translation>el escritorio no compartió la pantalla</translation>
    </message>
    <message>
        <source>the desktop did not share the screen (%1)</source>
        <translation>el escritorio no compartió la pantalla (%1)</translation>
    </message>
</context>
<context>
    <name>DisplayConnection</name>
    <message>
        <source>%1: cannot open the display: %2
</source>
        <translation>%1: no se puede abrir la pantalla: %2
</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>no está definida ni DISPLAY ni WAYLAND_DISPLAY</translation>
    </message>
    <message>
        <source>no window system answered</source>
        <translation>ningún sistema de ventanas respondió</translation>
    </message>
</context>
<context>
    <name>PortalScreenshot</name>
    <message>
        <source>no desktop portal answers on the session bus</source>
        <translation>ningún portal de escritorio responde en el bus de sesión</translation>
    </message>
    <message>
        <source>the desktop portal failed: %1</source>
        <translation>el portal de escritorio falló: %1</translation>
    </message>
    <message>
        <source>the desktop portal named no picture</source>
        <translation>el portal de escritorio no indicó ninguna imagen</translation>
    </message>
    <message>
        <source>the screenshot was cancelled</source>
        <translation>la captura de pantalla se canceló</translation>
    </message>
    <message>
        <source>the desktop refused the screenshot</source>
        <translation>el escritorio rechazó la captura de pantalla</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture is not a local file: %1</source>
        <translation>la imagen del portal de escritorio no es un archivo local: %1</translation>
    </message>
    <message>
        <source>the desktop portal&apos;s picture cannot be read: %1</source>
        <translation>no se puede leer la imagen del portal de escritorio: %1</translation>
    </message>
    <message>
        <source>there is no session bus</source>
        <translation>no hay bus de sesión</translation>
    </message>
    <message>
        <source>the program is ending</source>
        <translation>el programa está terminando</translation>
    </message>
    <message>
        <source>the desktop portal did not answer in time</source>
        <translation>el portal de escritorio no respondió a tiempo</translation>
    </message>
</context>
<context>
    <name>SaveFailure</name>
    <message>
        <source>%1 in %2</source>
        <comment>a file name in its folder</comment>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>Your changes could not be saved.</source>
        <translation>No se pudieron guardar los cambios.</translation>
    </message>
    <message>
        <source>Tintwell: not saved</source>
        <translation>Tintwell: no guardado</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Cerrar sin guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>not saved: %1</source>
        <translation>no guardado: %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::ClipMenu</name>
    <message>
        <source>Copy as %1</source>
        <translation>Copiar como %1</translation>
    </message>
    <message>
        <source>Lower-case hexadecimal</source>
        <translation>Hexadecimal en minúsculas</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form1</name>
    <message>
        <source>Screen colour picker, screen %1</source>
        <translation>Cuentagotas de pantalla, pantalla %1</translation>
    </message>
    <message>
        <source>Screen colour picker</source>
        <translation>Cuentagotas de pantalla</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form5</name>
    <message>
        <source>Configuration</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Clip format</source>
        <translation>Formato de copia</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Prefijo</translation>
    </message>
    <message>
        <source>R</source>
        <comment>red</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Separator 1</source>
        <translation>Separador 1</translation>
    </message>
    <message>
        <source>G</source>
        <comment>green</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Separator 2</source>
        <translation>Separador 2</translation>
    </message>
    <message>
        <source>B</source>
        <comment>blue</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Sufijo</translation>
    </message>
    <message>
        <source>Sample :</source>
        <translation>Muestra:</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Muestra</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::Form7</name>
    <message>
        <source>Background colour</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Foreground colour</source>
        <translation>Color de primer plano</translation>
    </message>
    <message>
        <source>SwapObject</source>
        <translation>Cambiar de casilla</translation>
    </message>
    <message>
        <source>Space switches between the background and the foreground colour</source>
        <translation>Espacio alterna entre el color de fondo y el de primer plano</translation>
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
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Red slider</source>
        <translation>Rojo, control deslizante</translation>
    </message>
    <message>
        <source>Green slider</source>
        <translation>Verde, control deslizante</translation>
    </message>
    <message>
        <source>Blue slider</source>
        <translation>Azul, control deslizante</translation>
    </message>
    <message>
        <source>Red, hexadecimal</source>
        <translation>Rojo, hexadecimal</translation>
    </message>
    <message>
        <source>Green, hexadecimal</source>
        <translation>Verde, hexadecimal</translation>
    </message>
    <message>
        <source>Blue, hexadecimal</source>
        <translation>Azul, hexadecimal</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Por encima</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>&amp;Clip</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Web-safe colours</source>
        <translation>Colores seguros para la web</translation>
    </message>
    <message>
        <source>Your colours</source>
        <translation>Colores propios</translation>
    </message>
    <message>
        <source>Current slot: background</source>
        <translation>Casilla activa: fondo</translation>
    </message>
    <message>
        <source>Current colour</source>
        <translation>Color actual</translation>
    </message>
    <message>
        <source>Pick a colour from the screen</source>
        <translation>Tomar un color de la pantalla</translation>
    </message>
    <message>
        <source>CommonPalette</source>
        <translation>Paleta común</translation>
    </message>
    <message>
        <source>UserPalette / Set : Shift+R-Button</source>
        <translation>Paleta propia / Guardar: Mayús+clic derecho</translation>
    </message>
    <message>
        <source>CurrentColor</source>
        <translation>Color actual</translation>
    </message>
    <message>
        <source>ColorPicker</source>
        <translation>Cuentagotas</translation>
    </message>
    <message>
        <source>Opens the screen picker. Shortcut: %1</source>
        <translation>Abre el cuentagotas de pantalla. Atajo: %1</translation>
    </message>
    <message>
        <source>Row %1, column %2: %3</source>
        <translation>Fila %1, columna %2: %3</translation>
    </message>
    <message>
        <source>Current slot: foreground</source>
        <translation>Casilla activa: primer plano</translation>
    </message>
    <message>
        <source>named %1</source>
        <translation>llamado %1</translation>
    </message>
    <message>
        <source>nearest name %1</source>
        <translation>nombre más cercano %1</translation>
    </message>
    <message>
        <source>The clipboard holds no colour</source>
        <translation>El portapapeles no contiene ningún color</translation>
    </message>
    <message>
        <source>Not a colour: %1</source>
        <translation>No es un color: %1</translation>
    </message>
</context>
<context>
    <name>tintwell::ui::RecentMenu</name>
    <message>
        <source>Recent colours</source>
        <translation>Colores recientes</translation>
    </message>
    <message>
        <source>No recent colours</source>
        <translation>No hay colores recientes</translation>
    </message>
    <message>
        <source>Clear recent colours</source>
        <translation>Borrar los colores recientes</translation>
    </message>
</context>
</TS>
