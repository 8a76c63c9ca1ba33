<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Bleu marine</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Citron vert</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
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
        <translation>Blanc</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Vert menthe</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Bleu ciel</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crème</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Gris moyen</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>Impossible de créer le sous-répertoire Zorvik!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>créer Miniature (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>créer Normale (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>créer Grande (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Coins</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Choix de la couleur des coins</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Mettez un texte à rajouter</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>Qualité de compression JPG (80 est une bonne valeur, 0=bad, 100=perfect)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Options de sortie…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Options du format </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Type de fichier :</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Taille maximale :</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Vide : pas de limite. En octets, ou avec k ou m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Forme :</translation>
    </message>
    <message>
        <source>Cut:</source>
        <translation>Coupe :</translation>
    </message>
    <message>
        <source>Sharpening:</source>
        <translation>Netteté :</translation>
    </message>
    <message>
        <source>as the picture</source>
        <translation>comme l&apos;image</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>en haut à gauche</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>au centre</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>attention</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>light</source>
        <translation>légère</translation>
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
        <translation>Ne jamais agrandir</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Rééchantillonnage :</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>d&apos;origine</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fin</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Hauteur (%1) :</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Garder :</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>copyright et auteur</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>date de prise de vue</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>Commentaire JPEG au nom du programme</translation>
    </message>
    <message>
        <source>JPEG:</source>
        <translation>JPEG :</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>de base</translation>
    </message>
    <message>
        <source>progressive</source>
        <translation>progressif</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Qualité minimale :</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Vide : aucune, ou de 1 à 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Image de l&apos;aperçu</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Image…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Déposez une image sur la fenêtre, ou choisissez-en une, pour voir ici sa copie.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Copie en cours…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Ce format ne fait aucune copie de cette image.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 pixels, %3 (%4 octets)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Au-delà de la taille maximale, même à la qualité la plus basse.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>Dans un dossier « Zorvik » à côté de chaque image</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Toutes dans un seul dossier (les sous-dossiers d&apos;un dossier déposé y sont recréés) :</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name} : le nom de l&apos;image, {format} : S, N ou B, {width} et {height} : la taille de la copie ; l&apos;extension est ajoutée.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Noms :</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>Le modèle de nom est vide.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>Le modèle de nom contient « %1 » : il nomme un fichier dans le dossier des copies, pas un autre dossier.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>Le modèle de nom commence par « . » : les copies seraient cachées, et « .. » sortirait du dossier des copies.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>Le modèle de nom a un champ inconnu %1 : utilisez {name}, {format}, {width} et {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>Le modèle de nom donne aux formats %1 les mêmes noms de fichier : ajoutez {format}.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Choisissez le dossier des copies.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>Le dossier des copies doit être un chemin complet.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Dossier des copies</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Copies : dossier et noms…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>qualité moyenne %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKFormatFrameUi</name>
    <message>
        <source>Small (S)</source>
        <translation>Miniature (S)</translation>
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
        <translation>%1 : créer les copies</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Écrit une copie de chaque image dans ce format. Alt+%1 coche ou décoche la case.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1 : coins arrondis</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Arrondit les coins des copies, dans la couleur des coins.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1 : couleur des coins</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1 : largeur en pixels</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>Le grand côté des copies, de 1 à 16384 pixels ; le petit côté en fait les trois quarts.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1 : légende</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Un texte écrit après un signe © dans le coin inférieur gauche des copies ; vide : aucun.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1 : qualité</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>La qualité de compression, de 1 à 100 ; vide ou 0 : la valeur habituelle.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>La largeur doit être un nombre de 1 à 16384 : en l&apos;état, ce format n&apos;écrit rien.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>La qualité doit être un nombre de 0 à 100, ou vide pour la valeur par défaut.</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Ouvre le choix de la couleur des coins (actuellement %1). S&apos;ouvre avec Espace ou Entrée.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Cochez pour écrire une copie de chaque image déposée dans ce format, à la largeur ci-dessous.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>La qualité doit être un nombre de 0 à 100 : 100 sera utilisé.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>La largeur n&apos;est pas un nombre : voici la hauteur de la dernière qui en était un, et ce format n&apos;écrit rien.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>ex. %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Choisissez les paramètres ci-dessous, et glissez-déplacez quelques fichiers. Les images retaillées seront créées dans un sous-répertoire nommé &apos;Zorvik&apos;.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>Ajouter un &amp;dossier…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Ajouter des images…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Recherche des images : %1 trouvées</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 avertissements : </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Arrêté à %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Aucun format coché : rien d&apos;écrit</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n copie écrite</numerusform>
            <numerusform>%n copies écrites</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Une erreur inattendue est survenue.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, section [%2], clé %3 : %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 n&apos;est pas une valeur connue : %2 est utilisé</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 n&apos;est pas une taille : aucune limite de taille</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 dépasse 100 : 100 est utilisé</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 n&apos;est pas une qualité de 0 à 100 : la qualité par défaut est utilisée</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 n&apos;est pas une largeur de 1 à %2 : le format n&apos;écrit rien</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1 : pas de largeur</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1 : largeur au-dessus de %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1 : la largeur n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1 : la largeur est %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>Impossible de créer %1</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>Impossible de créer %1 : %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Cochez un format et donnez-lui une largeur</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 n&apos;est pas une qualité de 1 à 100 : aucune qualité minimale n&apos;est utilisée</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 n&apos;est pas un chemin complet : les copies sont écrites à côté de leurs images</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 n&apos;est pas un modèle de nom utilisable : les copies gardent leurs noms habituels</translation>
    </message>
</context>
</TS>
