<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Mintgrün</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Himmelblau</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Creme</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Mittelgrau</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>Der Unterordner „Zorvik“ konnte nicht angelegt werden!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>Klein erstellen (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>Normal erstellen (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>Groß erstellen (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Ecken</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Farbe der abgerundeten Ecken wählen</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Copyright-Vermerk, der ins Bild gesetzt wird</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>JPEG-Qualität (80 = üblich, 0 = schlecht, 100 = perfekt)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Ausgabeoptionen…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Optionen des Formats </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Höchstens:</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Leer: keine Begrenzung. In Byte oder mit k bzw. m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Seitenverhältnis:</translation>
    </message>
    <message>
        <source>Cut:</source>
        <translation>Zuschnitt:</translation>
    </message>
    <message>
        <source>Sharpening:</source>
        <translation>Schärfen:</translation>
    </message>
    <message>
        <source>as the picture</source>
        <translation>wie das Bild</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>oben links</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>Motiv</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>light</source>
        <translation>leicht</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>stark</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Never enlarge</source>
        <translation>Nie vergrößern</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Skalierung:</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>wie vorgesehen</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fein</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Höhe (%1):</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Behalten:</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>Copyright und Urheber</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>JPEG-Kommentar mit dem Programmnamen</translation>
    </message>
    <message>
        <source>JPEG:</source>
        <translation>JPEG:</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>Baseline</translation>
    </message>
    <message>
        <source>progressive</source>
        <translation>progressiv</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Niedrigste Qualität:</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Leer: keine, oder 1 bis 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Bild für die Vorschau</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Bild…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Ein Bild auf das Fenster ziehen oder eines wählen, um hier seine Kopie zu sehen.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Die Kopie wird erstellt…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Dieses Format macht von diesem Bild keine Kopie.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 Pixel, %3 (%4 Bytes)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Auch bei der niedrigsten Qualität über dem Limit.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Kopien</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>In einem Ordner „Zorvik“ neben jedem Bild</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Alle in einem Ordner (die Unterordner eines abgelegten Ordners werden neu angelegt):</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name}: der Name des Bildes, {format}: S, N oder B, {width} und {height}: die Größe der Kopie; die Endung wird angehängt.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Namen:</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>Das Namensmuster ist leer.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>Das Namensmuster enthält „%1“: Es benennt eine Datei im Ordner der Kopien, keinen anderen Ordner.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>Das Namensmuster beginnt mit „.“: Die Kopien wären versteckt, und „..“ würde den Ordner der Kopien verlassen.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>Das Namensmuster enthält das unbekannte Feld %1: Verwenden Sie {name}, {format}, {width} und {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>Das Namensmuster gibt den Formaten %1 dieselben Dateinamen: Fügen Sie {format} hinzu.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Wählen Sie den Ordner der Kopien.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>Der Ordner der Kopien muss ein vollständiger Pfad sein.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Ordner der Kopien</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Kopien: Ordner und Namen…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>durchschnittliche Qualität %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKFormatFrameUi</name>
    <message>
        <source>Small (S)</source>
        <translation>Klein (S)</translation>
    </message>
    <message>
        <source>Normal (N)</source>
        <translation>Normal (N)</translation>
    </message>
    <message>
        <source>Big (B)</source>
        <translation>Groß (B)</translation>
    </message>
    <message>
        <source>%1: create copies</source>
        <translation>%1: Kopien erstellen</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Erstellt von jedem Bild eine Kopie in diesem Format. Alt+%1 setzt oder entfernt das Häkchen.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1: abgerundete Ecken</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Rundet die Ecken der Kopien in der gewählten Eckenfarbe ab.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1: Eckenfarbe</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1: Breite in Pixeln</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>Die lange Seite der Kopien, von 1 bis 16384 Pixel; die kurze Seite beträgt drei Viertel davon.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1: Copyright-Vermerk</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Ein Text, der hinter einem ©-Zeichen in die linke untere Ecke der Kopien gesetzt wird; leer: keiner.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1: Qualität</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>Die Kompressionsqualität, von 1 bis 100; leer oder 0: der übliche Standardwert.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>Die Breite muss eine Zahl von 1 bis 16384 sein; so erstellt dieses Format nichts.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>Die Qualität muss eine Zahl von 0 bis 100 sein oder leer bleiben (Standardwert).</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Öffnet die Auswahl der Eckenfarbe (derzeit %1). Öffnet sich mit der Leertaste oder der Eingabetaste.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Anhaken, um von jedem abgelegten Bild eine Kopie in diesem Format zu erstellen, in der Breite darunter.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>Die Qualität muss eine Zahl von 0 bis 100 sein: 100 wird verwendet.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>Die Breite ist keine Zahl: Dies ist die Höhe der letzten gültigen Breite, und dieses Format erstellt nichts.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>z. B. %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Wählen Sie unten die Einstellungen und ziehen Sie dann Bilder hierher. Die verkleinerten Kopien kommen in den Unterordner „Zorvik“ neben den Originalen.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>&amp;Ordner hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Bilder hinzufügen…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Suche nach Bildern: %1 gefunden</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 Warnungen: </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Angehalten bei %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Kein Format angehakt: nichts erstellt</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n Kopie erstellt</numerusform>
            <numerusform>%n Kopien erstellt</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, Abschnitt [%2], Schlüssel %3: %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 ist kein bekannter Wert: %2 wird verwendet</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 ist keine Größe: keine Größengrenze</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 ist über 100: 100 wird verwendet</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 ist keine Qualität von 0 bis 100: die Standardqualität wird verwendet</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 ist keine Breite von 1 bis %2: das Format erstellt nichts</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1: keine Breite</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1: Breite über %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1: Breite ist keine Zahl</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1: Breite ist %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>%1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>%1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Ein Format anhaken und ihm eine Breite geben</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 ist keine Qualität von 1 bis 100: es wird keine niedrigste Qualität verwendet</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 ist kein vollständiger Pfad: die Kopien werden neben ihre Bilder geschrieben</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 ist kein verwendbares Namensmuster: die Kopien behalten ihre üblichen Namen</translation>
    </message>
</context>
</TS>
