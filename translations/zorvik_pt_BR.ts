<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ColorNames</name>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordô</translation>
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
        <translation>Azul-marinho</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Roxo</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde-azulado</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Cinza</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Prata</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Verde-limão</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fúcsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Branco</translation>
    </message>
    <message>
        <source>MoneyGreen</source>
        <translation>Verde-menta</translation>
    </message>
    <message>
        <source>SkyBlue</source>
        <translation>Azul-celeste</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Creme</translation>
    </message>
    <message>
        <source>MedGray</source>
        <translation>Cinza médio</translation>
    </message>
</context>
<context>
    <name>Pipeline</name>
    <message>
        <source>Error creating Zorvik sub-directory!</source>
        <translation>Não foi possível criar a subpasta Zorvik!</translation>
    </message>
</context>
<context>
    <name>TZKFormatFrame</name>
    <message>
        <source>create Small (-S)</source>
        <translation>criar Miniatura (-S)</translation>
    </message>
    <message>
        <source>create Normal (-N)</source>
        <translation>criar Normal (-N)</translation>
    </message>
    <message>
        <source>create Big (-B)</source>
        <translation>criar Grande (-B)</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Cantos</translation>
    </message>
    <message>
        <source>Select the corners color</source>
        <translation>Escolha a cor dos cantos</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Width :</source>
        <translation>Largura:</translation>
    </message>
    <message>
        <source>Copyright text to draw</source>
        <translation>Texto de copyright a ser inserido na imagem</translation>
    </message>
    <message>
        <source>JPEG quality (80=common, 0=bad, 100=perfect)</source>
        <translation>Qualidade JPEG (80 = comum, 0 = ruim, 100 = perfeita)</translation>
    </message>
    <message>
        <source>Output options…</source>
        <translation>Opções de saída…</translation>
    </message>
    <message>
        <source>Options of format </source>
        <translation>Opções do formato </translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Tipo de arquivo:</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Tamanho máximo:</translation>
    </message>
    <message>
        <source>Empty: no limit. Bytes, or with k or m (60k, 2m)</source>
        <translation>Vazio: sem limite. Em bytes, ou com k ou m (60k, 2m)</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Proporção:</translation>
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
        <translation>como a imagem</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>superior esquerdo</translation>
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
        <translation>nenhuma</translation>
    </message>
    <message>
        <source>light</source>
        <translation>leve</translation>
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
        <translation>Nunca ampliar</translation>
    </message>
    <message>
        <source>Resampling:</source>
        <translation>Reamostragem:</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>como projetado</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>fino</translation>
    </message>
    <message>
        <source>Height (%1):</source>
        <extracomment>%1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.</extracomment>
        <translation>Altura (%1):</translation>
    </message>
    <message>
        <source>Height:</source>
        <extracomment>The short side of copies that keep the picture&apos;s own shape.</extracomment>
        <translation>Altura:</translation>
    </message>
    <message>
        <source>Keep:</source>
        <extracomment>What the copies keep of the source&apos;s metadata.</extracomment>
        <translation>Manter:</translation>
    </message>
    <message>
        <source>copyright and author</source>
        <translation>direitos autorais e autor</translation>
    </message>
    <message>
        <source>date taken</source>
        <translation>data da foto</translation>
    </message>
    <message>
        <source>JPEG comment naming the program</source>
        <translation>Comentário JPEG com o nome do programa</translation>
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
        <translation>progressivo</translation>
    </message>
    <message>
        <source>Lowest quality:</source>
        <translation>Qualidade mínima:</translation>
    </message>
    <message>
        <source>Empty: none, or 1 to 100</source>
        <translation>Vazio: nenhuma, ou de 1 a 100</translation>
    </message>
</context>
<context>
    <name>zorvik::FormatPreviewPane</name>
    <message>
        <source>Picture for the preview</source>
        <translation>Imagem para a prévia</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imagens</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Imagem…</translation>
    </message>
    <message>
        <source>Drop a picture on the window, or choose one, to see its copy here.</source>
        <translation>Solte uma imagem na janela, ou escolha uma, para ver aqui a cópia.</translation>
    </message>
    <message>
        <source>Making the copy…</source>
        <translation>Criando a cópia…</translation>
    </message>
    <message>
        <source>This format makes no copy of this picture.</source>
        <translation>Este formato não faz nenhuma cópia desta imagem.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3 (%4 bytes)</source>
        <translation>%1 × %2 pixels, %3 (%4 bytes)</translation>
    </message>
    <message>
        <source>Over the budget even at the lowest quality.</source>
        <translation>Acima do limite mesmo com a qualidade mais baixa.</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesDialog</name>
    <message>
        <source>Copies</source>
        <translation>Cópias</translation>
    </message>
    <message>
        <source>In a &quot;Zorvik&quot; folder beside each picture</source>
        <translation>Em uma pasta “Zorvik” ao lado de cada imagem</translation>
    </message>
    <message>
        <source>All in one folder (a dropped folder&apos;s sub-folders are made again):</source>
        <translation>Todas em uma pasta (as subpastas de uma pasta solta são recriadas):</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Escolher…</translation>
    </message>
    <message>
        <source>{name}: the picture&apos;s name, {format}: S, N or B, {width} and {height}: the copy&apos;s size; the extension is added.</source>
        <translation>{name}: o nome da imagem, {format}: S, N ou B, {width} e {height}: o tamanho da cópia; a extensão é acrescentada.</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>Nomes:</translation>
    </message>
    <message>
        <source>The name pattern is empty.</source>
        <translation>O padrão de nomes está vazio.</translation>
    </message>
    <message>
        <source>The name pattern contains &apos;%1&apos;: it names a file in the folder of the copies, not another folder.</source>
        <translation>O padrão de nomes contém “%1”: ele nomeia um arquivo na pasta das cópias, não outra pasta.</translation>
    </message>
    <message>
        <source>The name pattern begins with &apos;.&apos;: the copies would be hidden, and &apos;..&apos; would leave the folder of the copies.</source>
        <translation>O padrão de nomes começa com “.”: as cópias ficariam ocultas, e “..” sairia da pasta das cópias.</translation>
    </message>
    <message>
        <source>The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.</source>
        <translation>O padrão de nomes tem um campo desconhecido %1: use {name}, {format}, {width} e {height}.</translation>
    </message>
    <message>
        <source>The name pattern gives formats %1 the same file names: add {format}.</source>
        <translation>O padrão de nomes dá aos formatos %1 os mesmos nomes de arquivo: acrescente {format}.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>Choose the folder of the copies.</source>
        <translation>Escolha a pasta das cópias.</translation>
    </message>
    <message>
        <source>The folder of the copies must be a full path.</source>
        <translation>A pasta das cópias deve ser um caminho completo.</translation>
    </message>
    <message>
        <source>Folder of the copies</source>
        <translation>Pasta das cópias</translation>
    </message>
</context>
<context>
    <name>zorvik::CopiesOption</name>
    <message>
        <source>&amp;Copies: folder and names…</source>
        <translation>&amp;Cópias: pasta e nomes…</translation>
    </message>
</context>
<context>
    <name>zorvik::StatusLineUi</name>
    <message>
        <source>average quality %1</source>
        <translation>qualidade média %1</translation>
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
        <translation>%1: criar cópias</translation>
    </message>
    <message>
        <source>Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.</source>
        <translation>Cria uma cópia de cada imagem neste formato. Alt+%1 marca ou desmarca a caixa.</translation>
    </message>
    <message>
        <source>%1: rounded corners</source>
        <translation>%1: cantos arredondados</translation>
    </message>
    <message>
        <source>Rounds the corners of the copies off, in the corner color.</source>
        <translation>Arredonda os cantos das cópias, na cor escolhida para os cantos.</translation>
    </message>
    <message>
        <source>%1: corner color</source>
        <translation>%1: cor dos cantos</translation>
    </message>
    <message>
        <source>%1: width in pixels</source>
        <translation>%1: largura em pixels</translation>
    </message>
    <message>
        <source>The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it.</source>
        <translation>O lado maior das cópias, de 1 a 16384 pixels; o lado menor mede três quartos dele.</translation>
    </message>
    <message>
        <source>%1: caption</source>
        <translation>%1: texto de copyright</translation>
    </message>
    <message>
        <source>A text drawn after a © sign in the lower left corner of the copies; empty: none.</source>
        <translation>Um texto inserido após o sinal © no canto inferior esquerdo das cópias; vazio: nenhum.</translation>
    </message>
    <message>
        <source>%1: quality</source>
        <translation>%1: qualidade</translation>
    </message>
    <message>
        <source>The compression quality, from 1 to 100; empty or 0: the usual default.</source>
        <translation>A qualidade de compressão, de 1 a 100; vazio ou 0: o valor padrão.</translation>
    </message>
    <message>
        <source>The width must be a number from 1 to 16384: as it is, this format writes nothing.</source>
        <translation>A largura deve ser um número de 1 a 16384: do jeito que está, este formato não cria nada.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100, or empty for the default.</source>
        <translation>A qualidade deve ser um número de 0 a 100, ou ficar vazia para usar o valor padrão.</translation>
    </message>
    <message>
        <source>Opens the choice of the corner color, now %1. Space or Enter opens it.</source>
        <translation>Abre a escolha da cor dos cantos (agora %1). Abre com Espaço ou Enter.</translation>
    </message>
    <message>
        <source>Tick to write a copy of every dropped picture in this format, at the width below.</source>
        <translation>Marque para gravar uma cópia de cada imagem solta neste formato, com a largura abaixo.</translation>
    </message>
    <message>
        <source>The quality must be a number from 0 to 100: 100 will be used.</source>
        <translation>A qualidade deve ser um número de 0 a 100: 100 será usado.</translation>
    </message>
    <message>
        <source>The width is not a number: this is the height of the last one that was, and this format writes nothing.</source>
        <translation>A largura não é um número: esta é a altura da última que era, e este formato não grava nada.</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>ex.: %1</translation>
    </message>
</context>
<context>
    <name>zorvik::TZKMainForm</name>
    <message>
        <source>Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a sub-directory under the original files, named &quot;Zorvik&quot;.</source>
        <translation>Escolha as configurações abaixo e arraste algumas imagens para cá. As cópias redimensionadas são salvas na subpasta &quot;Zorvik&quot;, ao lado dos originais.</translation>
    </message>
    <message>
        <source>Add a &amp;folder…</source>
        <translation>Adicionar uma &amp;pasta…</translation>
    </message>
    <message>
        <source>&amp;Add pictures…</source>
        <translation>&amp;Adicionar imagens…</translation>
    </message>
    <message>
        <source>Looking for pictures: %1 found</source>
        <translation>Procurando imagens: %1 encontradas</translation>
    </message>
    <message>
        <source>%1 warnings: </source>
        <translation>%1 avisos: </translation>
    </message>
    <message>
        <source>Stopped at %1 / %2</source>
        <translation>Parado em %1 / %2</translation>
    </message>
    <message>
        <source>No format is ticked: nothing written</source>
        <translation>Nenhum formato marcado: nada foi criado</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n cópia criada</numerusform>
            <numerusform>%n cópias criadas</numerusform>
        </translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ocorreu um erro inesperado.</translation>
    </message>
    <message>
        <source>%1, section [%2], key %3: %4</source>
        <translation>%1, seção [%2], chave %3: %4</translation>
    </message>
    <message>
        <source>%1 is not a known value: %2 is used</source>
        <translation>%1 não é um valor conhecido: %2 é usado</translation>
    </message>
    <message>
        <source>%1 is not a size: no size limit is used</source>
        <translation>%1 não é um tamanho: sem limite de tamanho</translation>
    </message>
    <message>
        <source>%1 is above 100: 100 is used</source>
        <translation>%1 passa de 100: 100 é usado</translation>
    </message>
    <message>
        <source>%1 is not a quality from 0 to 100: the default quality is used</source>
        <translation>%1 não é uma qualidade de 0 a 100: a qualidade padrão é usada</translation>
    </message>
    <message>
        <source>%1 is not a width from 1 to %2: the format writes nothing</source>
        <translation>%1 não é uma largura de 1 a %2: o formato não grava nada</translation>
    </message>
    <message>
        <source>%1: no width</source>
        <translation>%1: sem largura</translation>
    </message>
    <message>
        <source>%1: width is above %2</source>
        <translation>%1: largura acima de %2</translation>
    </message>
    <message>
        <source>%1: width is not a number</source>
        <translation>%1: a largura não é um número</translation>
    </message>
    <message>
        <source>%1: width is %2</source>
        <translation>%1: a largura é %2</translation>
    </message>
    <message>
        <source>Could not make %1</source>
        <translation>Não foi possível criar %1</translation>
    </message>
    <message>
        <source>Could not make %1: %2</source>
        <translation>Não foi possível criar %1: %2</translation>
    </message>
    <message>
        <source>Tick a format and give it a width</source>
        <translation>Marque um formato e dê a ele uma largura</translation>
    </message>
    <message>
        <source>%1 is not a quality from 1 to 100: no lowest quality is used</source>
        <translation>%1 não é uma qualidade de 1 a 100: nenhuma qualidade mínima é usada</translation>
    </message>
    <message>
        <source>%1 is not a full path: the copies are written beside their pictures</source>
        <translation>%1 não é um caminho completo: as cópias são gravadas ao lado de suas imagens</translation>
    </message>
    <message>
        <source>%1 is not a name pattern that can be used: the copies keep their usual names</source>
        <translation>%1 não é um padrão de nome utilizável: as cópias mantêm seus nomes habituais</translation>
    </message>
</context>
</TS>
