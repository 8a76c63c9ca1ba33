<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Marrone</translation>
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
        <translation>Blu marino</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Porpora</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde acqua</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grigio</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argento</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fucsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bianco</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Verde menta</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Azzurro</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crema</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Grigio medio</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>Impossibile creare la sottocartella Zorvik!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>crea Miniatura (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>crea Normale (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>crea Grande (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Angoli</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Scegli il colore degli angoli</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Larghezza:</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Testo di copyright da inserire nell&apos;immagine</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>Qualità JPEG (80 = normale, 0 = pessima, 100 = perfetta)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Opzioni di output…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Opzioni del formato </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Tipo di file:</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Dimensione massima:</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Vuoto: nessun limite. In byte, o con k o m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Proporzioni:</translation>
    </message>
    <message>
        <source>Cut:</source>
        <translation>Ritaglio:</translation>
    </message>
    <message>
        <source>Sharpening:</source>
        <translation>Nitidezza:</translation>
    </message>
    <message>
        <source>as the picture</source>
        <translation>come l&apos;immagine</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>in alto a sinistra</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>centro</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>soggetto</translation>
    </message>
    <message>
        <source>off</source>
        <translation>nessuna</translation>
    </message>
    <message>
        <source>light</source>
        <translation>leggera</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>forte</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Never enlarge</source>
        <translation>Non ingrandire mai</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Ricampionamento:</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>come progettato</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fine</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Altezza (%1):</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Altezza:</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Mantieni:</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>copyright e autore</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>data di scatto</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>Commento JPEG con il nome del programma</translation>
    </message>
    <message>
        <source>JPEG:</source>
        <translation>JPEG:</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>base</translation>
    </message>
    <message>
        <source>progressive</source>
        <translation>progressivo</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Qualità minima:</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Vuoto: nessuna, o da 1 a 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Immagine per l&apos;anteprima</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Immagini</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Immagine…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Trascina un&apos;immagine sulla finestra, o scegline una, per vederne qui la copia.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Creazione della copia…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Questo formato non fa alcuna copia di questa immagine.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 pixel, %3 (%4 byte)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Oltre il limite anche alla qualità più bassa.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Copie</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>In una cartella «Zorvik» accanto a ogni immagine</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Tutte in una cartella (le sottocartelle di una cartella trascinata vengono ricreate):</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Scegli…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name}: il nome dell&apos;immagine, {format}: S, N o B, {width} e {height}: le dimensioni della copia; l&apos;estensione viene aggiunta.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Nomi:</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>Lo schema dei nomi è vuoto.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>Lo schema dei nomi contiene «%1»: indica un file nella cartella delle copie, non un&apos;altra cartella.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>Lo schema dei nomi inizia con «.»: le copie sarebbero nascoste, e «..» uscirebbe dalla cartella delle copie.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>Lo schema dei nomi ha un campo sconosciuto %1: usa {name}, {format}, {width} e {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>Lo schema dei nomi dà ai formati %1 gli stessi nomi di file: aggiungi {format}.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Scegli la cartella delle copie.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>La cartella delle copie deve essere un percorso completo.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Cartella delle copie</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Copie: cartella e nomi…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>qualità media %1</translation>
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
        <translation>Normale (N)</translation>
    </message>
    <message>
        <source>Big (B)</source>
        <translation>Grande (B)</translation>
    </message>
    <message>
        <source>%1: create copies</source>
        <translation>%1: crea copie</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Crea una copia di ogni immagine in questo formato. Alt+%1 attiva o disattiva la casella.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1: angoli arrotondati</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Arrotonda gli angoli delle copie, nel colore scelto per gli angoli.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1: colore degli angoli</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1: larghezza in pixel</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>Il lato lungo delle copie, da 1 a 16384 pixel; il lato corto ne misura i tre quarti.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1: testo di copyright</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Un testo inserito dopo il simbolo © nell&apos;angolo in basso a sinistra delle copie; vuoto: nessuno.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1: qualità</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>La qualità di compressione, da 1 a 100; vuoto o 0: il valore abituale.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>La larghezza deve essere un numero da 1 a 16384: così com&apos;è, questo formato non crea nulla.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>La qualità deve essere un numero da 0 a 100, oppure vuota per il valore predefinito.</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Apre la scelta del colore degli angoli (ora %1). Si apre con Spazio o Invio.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Spuntare per scrivere una copia di ogni immagine trascinata in questo formato, con la larghezza qui sotto.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>La qualità deve essere un numero da 0 a 100: verrà usato 100.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>La larghezza non è un numero: questa è l&apos;altezza dell&apos;ultima che lo era, e questo formato non scrive nulla.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>es. %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Scegli qui sotto le impostazioni, poi trascina qui alcune immagini. Le copie ridimensionate vengono salvate nella sottocartella «Zorvik» accanto agli originali.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>Aggiungi una &amp;cartella…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Aggiungi immagini…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Ricerca immagini: %1 trovate</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 avvisi: </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Fermato a %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Nessun formato selezionato: non è stato creato nulla</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n copia creata</numerusform>
            <numerusform>%n copie create</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Si è verificato un errore imprevisto.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, sezione [%2], chiave %3: %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 non è un valore noto: si usa %2</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 non è una dimensione: nessun limite di dimensione</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 supera 100: si usa 100</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 non è una qualità da 0 a 100: si usa la qualità predefinita</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 non è una larghezza da 1 a %2: il formato non scrive nulla</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1: nessuna larghezza</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1: larghezza oltre %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1: la larghezza non è un numero</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1: la larghezza è %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>Impossibile creare %1</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>Impossibile creare %1: %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Spuntare un formato e dargli una larghezza</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 non è una qualità da 1 a 100: non si usa alcuna qualità minima</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 non è un percorso completo: le copie vengono scritte accanto alle loro immagini</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 non è un modello di nome utilizzabile: le copie mantengono i loro nomi consueti</translation>
    </message>
</context>
</TS>
