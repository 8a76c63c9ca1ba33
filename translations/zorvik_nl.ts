<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Zwart</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanjebruin</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Groen</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olijf</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblauw</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Paars</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blauwgroen</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grijs</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Zilver</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rood</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Limoen</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Geel</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blauw</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyaan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Wit</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Mintgroen</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Hemelsblauw</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crème</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Middengrijs</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>De submap Zorvik kan niet worden aangemaakt!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>Klein aanmaken (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>Normaal aanmaken (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>Groot aanmaken (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Hoeken</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Kies de kleur van de afgeronde hoeken</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Kleur</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Breedte:</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Copyrighttekst die in de afbeelding komt</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>JPEG-kwaliteit (80 = gangbaar, 0 = slecht, 100 = perfect)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Uitvoeropties…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Opties van formaat </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Bestandstype:</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Maximaal:</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Leeg: geen limiet. In bytes, of met k of m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Beeldverhouding:</translation>
    </message>
    <message>
        <source>Cut:</source>
        <translation>Uitsnede:</translation>
    </message>
    <message>
        <source>Sharpening:</source>
        <translation>Verscherpen:</translation>
    </message>
    <message>
        <source>as the picture</source>
        <translation>zoals de afbeelding</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>linksboven</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>midden</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>onderwerp</translation>
    </message>
    <message>
        <source>off</source>
        <translation>uit</translation>
    </message>
    <message>
        <source>light</source>
        <translation>licht</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>sterk</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Never enlarge</source>
        <translation>Nooit vergroten</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Herbemonstering:</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>zoals ontworpen</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fijn</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Hoogte (%1):</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Hoogte:</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Behouden:</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>copyright en maker</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>opnamedatum</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>JPEG-opmerking met de programmanaam</translation>
    </message>
    <message>
        <source>JPEG:</source>
        <translation>JPEG:</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>baseline</translation>
    </message>
    <message>
        <source>progressive</source>
        <translation>progressief</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Laagste kwaliteit:</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Leeg: geen, of 1 tot 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Afbeelding voor de voorvertoning</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Afbeeldingen</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Afbeelding…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Sleep een afbeelding op het venster, of kies er een, om hier de kopie te zien.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Kopie wordt gemaakt…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Dit formaat maakt geen kopie van deze afbeelding.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 pixels, %3 (%4 bytes)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Boven de limiet, zelfs bij de laagste kwaliteit.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Kopieën</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>In een map “Zorvik” naast elke afbeelding</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Alle in één map (de submappen van een neergezette map worden opnieuw gemaakt):</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Kiezen…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name}: de naam van de afbeelding, {format}: S, N of B, {width} en {height}: de grootte van de kopie; de extensie wordt toegevoegd.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Namen:</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>Het naampatroon is leeg.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>Het naampatroon bevat ‘%1’: het noemt een bestand in de map van de kopieën, geen andere map.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>Het naampatroon begint met ‘.’: de kopieën zouden verborgen zijn, en ‘..’ zou de map van de kopieën verlaten.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>Het naampatroon heeft een onbekend veld %1: gebruik {name}, {format}, {width} en {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>Het naampatroon geeft de formaten %1 dezelfde bestandsnamen: voeg {format} toe.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> en </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Kies de map van de kopieën.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>De map van de kopieën moet een volledig pad zijn.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Map van de kopieën</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Kopieën: map en namen…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>gemiddelde kwaliteit %1</translation>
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
        <translation>Normaal (N)</translation>
    </message>
    <message>
        <source>Big (B)</source>
        <translation>Groot (B)</translation>
    </message>
    <message>
        <source>%1: create copies</source>
        <translation>%1: kopieën aanmaken</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Maakt van elke afbeelding een kopie in dit formaat. Alt+%1 vinkt het aan of uit.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1: afgeronde hoeken</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Rondt de hoeken van de kopieën af in de gekozen hoekkleur.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1: hoekkleur</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1: breedte in pixels</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>De lange zijde van de kopieën, van 1 tot 16384 pixels; de korte zijde is driekwart daarvan.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1: copyrighttekst</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Een tekst achter een ©-teken in de linkeronderhoek van de kopieën; leeg: geen.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1: kwaliteit</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>De compressiekwaliteit, van 1 tot 100; leeg of 0: de gebruikelijke standaardwaarde.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>De breedte moet een getal van 1 tot 16384 zijn; zoals het nu staat, maakt dit formaat niets aan.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>De kwaliteit moet een getal van 0 tot 100 zijn, of leeg voor de standaardwaarde.</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Opent de keuze van de hoekkleur (nu %1). Te openen met Spatie of Enter.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Aanvinken om van elke neergezette afbeelding een kopie in dit formaat te schrijven, met de breedte hieronder.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>De kwaliteit moet een getal van 0 tot 100 zijn: 100 wordt gebruikt.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>De breedte is geen getal: dit is de hoogte van de laatste die dat wel was, en dit formaat schrijft niets.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>bijv. %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Kies hieronder de instellingen en sleep dan enkele afbeeldingen hierheen. De verkleinde kopieën komen in de submap &quot;Zorvik&quot; naast de originelen.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>Een &amp;map toevoegen…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Afbeeldingen toevoegen…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Afbeeldingen zoeken: %1 gevonden</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 waarschuwingen: </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Gestopt bij %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Geen formaat aangevinkt: niets aangemaakt</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n kopie aangemaakt</numerusform>
            <numerusform>%n kopieën aangemaakt</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Er is een onverwachte fout opgetreden.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, sectie [%2], sleutel %3: %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 is geen bekende waarde: %2 wordt gebruikt</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 is geen grootte: geen groottegrens</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 is boven 100: 100 wordt gebruikt</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 is geen kwaliteit van 0 tot 100: de standaardkwaliteit wordt gebruikt</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 is geen breedte van 1 tot %2: het formaat schrijft niets</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1: geen breedte</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1: breedte boven %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1: breedte is geen getal</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1: breedte is %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>Kon %1 niet maken</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>Kon %1 niet maken: %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Vink een formaat aan en geef het een breedte</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 is geen kwaliteit van 1 tot 100: er wordt geen laagste kwaliteit gebruikt</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 is geen volledig pad: de kopieën worden naast hun afbeeldingen geschreven</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 is geen bruikbaar naampatroon: de kopieën houden hun gewone namen</translation>
    </message>
</context>
</TS>
