<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Granate</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliva</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Azul marino</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Púrpura</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde azulado</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Plata</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lima</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fucsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Verde menta</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Celeste</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crema</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Gris medio</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>¡No se pudo crear la subcarpeta Zorvik!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>crear Miniatura (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>crear Normal (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>crear Grande (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Cantos</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Elegir el color de los cantos</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Ancho:</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Texto de copyright que se inserta en la imagen</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>Calidad JPEG (80 = habitual, 0 = mala, 100 = perfecta)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Opciones de salida…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Opciones del formato </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Tipo de archivo:</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Tamaño máximo:</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Vacío: sin límite. En bytes, o con k o m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Proporción:</translation>
    </message>
    <message>
        <source>Cut:</source>
        <translation>Recorte:</translation>
    </message>
    <message>
        <source>Sharpening:</source>
        <translation>Nitidez:</translation>
    </message>
    <message>
        <source>as the picture</source>
        <translation>como la imagen</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>arriba a la izquierda</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>centro</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>motivo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>light</source>
        <translation>suave</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>fuerte</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Never enlarge</source>
        <translation>No ampliar nunca</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Remuestreo:</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>como se diseñó</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fino</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Alto (%1):</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Alto:</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Conservar:</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>copyright y autor</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>fecha de captura</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>Comentario JPEG con el nombre del programa</translation>
    </message>
    <message>
        <source>JPEG:</source>
        <translation>JPEG:</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>básico</translation>
    </message>
    <message>
        <source>progressive</source>
        <translation>progresivo</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Calidad mínima:</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Vacío: ninguna, o de 1 a 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Imagen para la vista previa</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Imagen…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Suelte una imagen en la ventana, o elija una, para ver aquí su copia.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Creando la copia…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Este formato no hace ninguna copia de esta imagen.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 píxeles, %3 (%4 bytes)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Por encima del límite incluso con la calidad más baja.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Copias</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>En una carpeta «Zorvik» junto a cada imagen</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Todas en una carpeta (se vuelven a crear las subcarpetas de una carpeta soltada):</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Elegir…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name}: el nombre de la imagen, {format}: S, N o B, {width} y {height}: el tamaño de la copia; se añade la extensión.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Nombres:</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>El patrón de nombres está vacío.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>El patrón de nombres contiene «%1»: nombra un archivo en la carpeta de las copias, no otra carpeta.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>El patrón de nombres empieza por «.»: las copias quedarían ocultas, y «..» saldría de la carpeta de las copias.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>El patrón de nombres tiene un campo desconocido %1: use {name}, {format}, {width} y {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>El patrón de nombres da a los formatos %1 los mismos nombres de archivo: añada {format}.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> y </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Elija la carpeta de las copias.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>La carpeta de las copias debe ser una ruta completa.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Carpeta de las copias</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Copias: carpeta y nombres…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>calidad media %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKFormatFrameUi</name>
    <message>
        <source>Small (S)</source>
        <translation>Miniatura (S)</translation>
    </message>
    <message>
        <source>Normal (N)</source>
        <translation>Normal (N)</translation>
    </message>
    <message>
        <source>Big (B)</source>
        <translation>Grande (B)</translation>
    </message>
    <message>
        <source>%1: create copies</source>
        <translation>%1: crear copias</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Crea una copia de cada imagen en este formato. Alt+%1 marca o desmarca la casilla.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1: cantos redondeados</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Redondea los cantos de las copias, en el color elegido para ellos.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1: color de los cantos</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1: ancho en píxeles</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>El lado largo de las copias, de 1 a 16384 píxeles; el lado corto mide tres cuartas partes de este.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1: texto de copyright</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Un texto que se inserta tras un signo © en la esquina inferior izquierda de las copias; vacío: ninguno.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1: calidad</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>La calidad de compresión, de 1 a 100; vacío o 0: el valor habitual.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>El ancho debe ser un número de 1 a 16384: tal como está, este formato no crea nada.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>La calidad debe ser un número de 0 a 100, o quedar vacía para usar el valor predeterminado.</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Abre el selector del color de los cantos (ahora %1). Se abre con Espacio o Intro.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Márquelo para escribir una copia de cada imagen soltada en este formato, con el ancho de abajo.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>La calidad debe ser un número de 0 a 100: se usará 100.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>El ancho no es un número: esta es la altura del último que lo era, y este formato no escribe nada.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>p. ej. %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Elija los ajustes abajo y arrastre aquí algunas imágenes. Las copias redimensionadas se guardan en una subcarpeta «Zorvik» junto a los originales.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>Añadir una &amp;carpeta…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Añadir imágenes…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Buscando imágenes: %1 encontradas</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 avisos: </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Detenido en %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Ningún formato marcado: no se ha creado nada</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n copia creada</numerusform>
            <numerusform>%n copias creadas</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Se ha producido un error inesperado.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, sección [%2], clave %3: %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 no es un valor conocido: se usa %2</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 no es un tamaño: sin límite de tamaño</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 supera 100: se usa 100</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 no es una calidad de 0 a 100: se usa la calidad predeterminada</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 no es un ancho de 1 a %2: el formato no escribe nada</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1: sin ancho</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1: ancho mayor que %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1: el ancho no es un número</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1: el ancho es %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>No se pudo crear %1</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>No se pudo crear %1: %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Marque un formato y dele un ancho</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 no es una calidad de 1 a 100: no se usa ninguna calidad mínima</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 no es una ruta completa: las copias se escriben junto a sus imágenes</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 no es un patrón de nombre utilizable: las copias conservan sus nombres habituales</translation>
    </message>
</context>
</TS>
