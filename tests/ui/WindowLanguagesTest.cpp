// The window in each language: its texts through the translations built into
// the program, English and French as they always were, a new language as
// translated, and Qt's own dialogs in the same language.
#include "MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// What a panel and the window's commands say in one language.
struct PanelTexts {
    const char* corners;
    const char* color;
    const char* colorHint;
    const char* widthLabel;
    const char* labelHeight;
    const char* copyrightHint;
    const char* qualityHint;
    const char* optionsMenu;
    const char* optionsTitle;  // of format N
    const char* addPictures;
    const char* addFolder;
    const char* smallWidthName;    // what a screen reader says for the Width of S
    const char* copiesWritten[3];  // for 0, 1 and 6 copies
    const char* widthPlaceholder;  // of N
    const char* navy;              // the colour button's caption for clNavy
    const char* copiesMenu;        // the window's command that opens the copies' choice
};

struct LanguageCase {
    QLocale locale;
    PanelTexts texts;
};

const LanguageCase Languages[] = {
    {QLocale(QLocale::English, QLocale::UnitedStates),
     {"Corners",
      "Color",
      "Select the corners color",
      "Width :",
      "Height (4x3):",
      "Copyright text to draw",
      "JPEG quality (80=common, 0=bad, 100=perfect)",
      "Output options…",
      "Options of format N",
      "&Add pictures…",
      "Add a &folder…",
      "Small (S): width in pixels",
      {"0 copies written", "1 copy written", "6 copies written"},
      "e.g. 640",
      "Navy",
      "&Copies: folder and names…"}},
    {QLocale(QLocale::French, QLocale::France),
     {"Coins",
      "Couleur",
      "Choix de la couleur des coins",
      "Largeur :",
      "Hauteur (4x3) :",
      "Mettez un texte à rajouter",
      "Qualité de compression JPG (80 est une bonne valeur, 0=bad, 100=perfect)",
      "Options de sortie…",
      "Options du format N",
      "&Ajouter des images…",
      "Ajouter un &dossier…",
      "Miniature (S) : largeur en pixels",
      {"0 copie écrite", "1 copie écrite", "6 copies écrites"},
      "ex. 640",
      "Bleu marine",
      "&Copies : dossier et noms…"}},
    {QLocale(QLocale::German, QLocale::Germany),
     {"Ecken",
      "Farbe",
      "Farbe der abgerundeten Ecken wählen",
      "Breite:",
      "Höhe (4x3):",
      "Copyright-Vermerk, der ins Bild gesetzt wird",
      "JPEG-Qualität (80 = üblich, 0 = schlecht, 100 = perfekt)",
      "Ausgabeoptionen…",
      "Optionen des Formats N",
      "&Bilder hinzufügen…",
      "&Ordner hinzufügen…",
      "Klein (S): Breite in Pixeln",
      {"0 Kopien erstellt", "1 Kopie erstellt", "6 Kopien erstellt"},
      "z. B. 640",
      "Marineblau",
      "&Kopien: Ordner und Namen…"}},
};

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST_F(MainWindowTest, EveryPanelTextAndCommandFollowsTheLanguage)
{
    for (const LanguageCase& c : Languages) {
        SCOPED_TRACE(c.locale.name().toStdString());
        locale = c.locale;
        auto window = OpenWindow();
        for (TZKFormatFrameUi* frame : window->Frames()) {
            SCOPED_TRACE(frame->Model().Name());
            EXPECT_EQ(frame->CornersCheckBox()->text(), Q(c.texts.corners));
            EXPECT_EQ(frame->ColorButton()->text(), Q(c.texts.color));
            EXPECT_EQ(frame->ColorButton()->toolTip(), Q(c.texts.colorHint));
            EXPECT_EQ(frame->WidthLabel()->text(), Q(c.texts.widthLabel));
            EXPECT_EQ(frame->LabelHeightLabel()->text(), Q(c.texts.labelHeight));
            EXPECT_EQ(frame->CopyrightEdit()->toolTip(), Q(c.texts.copyrightHint));
            EXPECT_EQ(frame->JpegQualityEdit()->toolTip(), Q(c.texts.qualityHint));
            EXPECT_EQ(frame->OptionsAction()->text(), Q(c.texts.optionsMenu));
            // The sign and the quality's label are the same in every language.
            EXPECT_EQ(frame->CopyrightLabel()->text(), Q("©"));
            EXPECT_EQ(frame->JpegQualityLabel()->text(), Q("Jpg :"));
        }
        const TZKFormatFrame& normal = Frame(*window, "N")->Model();
        EXPECT_EQ(normal.OptionsTexts().DialogTitle + normal.Name(), c.texts.optionsTitle);
        ASSERT_EQ(window->actions().size(), 3);
        EXPECT_EQ(window->actions()[0]->text(), Q(c.texts.addPictures));
        EXPECT_EQ(window->actions()[1]->text(), Q(c.texts.addFolder));
        EXPECT_EQ(window->actions()[2]->text(), Q(c.texts.copiesMenu));
        EXPECT_EQ(Frame(*window, "S")->WidthEdit()->accessibleName(), Q(c.texts.smallWidthName));
        EXPECT_EQ(Frame(*window, "N")->WidthEdit()->placeholderText(), Q(c.texts.widthPlaceholder));

        // The count after a drop takes each language's singular and plural.
        const int counts[] = {0, 1, 6};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(
                QCoreApplication::translate("zorvik::TZKMainForm", "%n copies written", nullptr, counts[i]),
                Q(c.texts.copiesWritten[i]));
    }
}

// The colour button names the design's colours in the window's language; the
// settings file keeps their own forms.
TEST_F(MainWindowTest, TheColourButtonNamesTheColourInTheLanguage)
{
    for (const LanguageCase& c : Languages) {
        SCOPED_TRACE(c.locale.name().toStdString());
        locale = c.locale;
        WriteSettings("[N]\r\nEnabled=1\r\nWidth=640\r\nColor=clNavy\r\n\r\n");
        auto window = OpenWindow();
        TZKFormatFrameUi* normal = Frame(*window, "N");
        EXPECT_EQ(normal->ColorButton()->text(), Q(c.texts.navy));
        EXPECT_EQ(normal->Model().ColorBtn().Caption, "Navy");
        normal->Model().SetCopyrightText("me");
        window->close();
        EXPECT_NE(ReadFile(SettingsPath()).find("Color=clNavy\r\n"), std::string::npos);
    }
}

// The output options' dialog: in French exactly the panel's own design texts,
// in another language translated throughout.
TEST_F(MainWindowTest, TheOptionsDialogsTextsFollowTheLanguage)
{
    locale = QLocale(QLocale::French, QLocale::France);
    {
        auto window = OpenWindow();
        EXPECT_EQ(Frame(*window, "B")->Model().OptionsTexts(), TZKFormatFrame("B").OptionsTexts());
    }
    locale = QLocale(QLocale::German, QLocale::Germany);
    auto window = OpenWindow();
    const TZKOptionsTexts& german = Frame(*window, "B")->Model().OptionsTexts();
    EXPECT_EQ(german.ShapeLabel, "Seitenverhältnis:");
    EXPECT_EQ(german.CutNames[1], "Mitte");
    EXPECT_EQ(german.SharpeningNames[2], "stark");
    EXPECT_EQ(german.PictureShapeName, "wie das Bild");
}

// Where Zorvik has no translation, English, with its own singular.
TEST_F(MainWindowTest, ALanguageWithoutTranslationGetsEnglish)
{
    locale = QLocale(QLocale::Japanese, QLocale::Japan);
    auto window = OpenWindow();
    EXPECT_EQ(Frame(*window, "B")->Model().Title().Caption, "create Big (-B)");
    EXPECT_EQ(Frame(*window, "B")->ColorButton()->text(), "Color");
    EXPECT_EQ(QCoreApplication::translate("zorvik::TZKMainForm", "%n copies written", nullptr, 1),
              "1 copy written");
}

// Qt's own dialogs (the colour dialog, the buttons of boxes) speak the
// window's language when Qt's translations are installed.
TEST_F(MainWindowTest, QtsDialogsSpeakTheWindowsLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + "/qtbase_fr.qm") || !QFile::exists(folder + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's translations are not installed in " << folder.toStdString();
    struct Case {
        QLocale locale;
        const char* cancel;
        const char* basicColors;
    };
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::France), "Annuler", "Couleurs de &base"},
        {QLocale(QLocale::German, QLocale::Germany), "Abbrechen", "Grundfar&ben"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "Cancel", "&Basic colors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        locale = c.locale;
        auto window = OpenWindow();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Q(c.cancel));
        EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"), Q(c.basicColors));
    }
}
