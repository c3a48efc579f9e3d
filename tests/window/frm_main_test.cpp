// Drives the real main window with clicks and keys on logs in a temporary folder, with the
// messages recorded instead of shown.
#include "window/frm_main.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "analysis/app_info.h"
#include "analysis/messages.h"
#include "analysis/tally.h"
#include "results/palette.h"
#include "window/dir_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"

using ostrel::DirList;
using ostrel::DriveList;
using ostrel::FileList;
using ostrel::FrmMain;
using ostrel::MessageIcon;

namespace {

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    bool busyCursor;  // whether the analysis showed a busy cursor when the message came
};

class MessageRecorder final : public ostrel::MessageSink {
  public:
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shown.push_back({std::string(text), std::string(title), icon,
                         cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    }
    std::vector<ShownMessage> shown;
};

// The version as the top CMakeLists.txt sets it.
const QString kVersion = QString::fromUtf8(ostrel::kVersionText.data(),
                                           static_cast<qsizetype>(ostrel::kVersionText.size()));

const QString kStartInfo =
    QStringLiteral("Select LOG file (example: qconsole.log)    BUILD: ") + kVersion;

QString ResultsInfo(const QString& fileName) {
    return QStringLiteral("FILE: ") + fileName +
           QStringLiteral("    LEGEND: T = total, F = frags, S = suicides     BUILD: ") + kVersion;
}

// Joins lines with the game's CR LF line ends.
QByteArray Log(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

const QByteArray kFiveLineLog = Log({
    "Alice entered the game",
    "Bob entered the game",
    "Bob was mortally wounded by Alice",
    "Bob cratered",
    "Alice was minced by Bob",
});

const QByteArray kThreePlayerLog = Log({
    "Carl entered the game",
    "Dora entered the game",
    "Emil entered the game",
    "Dora was minced by Carl",
    "Emil was minced by Dora",
});

QByteArray TooManyPlayersLog() {
    QList<QByteArray> lines;
    for (int p = 1; p <= 17; ++p)
        lines.append("Gangster" + QByteArray::number(p) + " entered the game");
    return Log(lines);
}

QColor ToColor(ostrel::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The window and a temporary folder it browses, with its messages recorded.
class Fixture {
  public:
    Fixture() {
        window.SetMessageSink(messages);
        window.show();
    }

    QString PathOf(const QString& name) const { return folder.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(PathOf(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Opens folder (the temporary one by default) in the directory list, as a user would have.
    void Browse(const QString& path = {}) {
        QVERIFY(window.Dirs->SetPath(path.isEmpty() ? folder.path() : path));
    }

    QListWidgetItem* FileItem(const QString& name) const {
        const QList<QListWidgetItem*> found = window.Files->findItems(name, Qt::MatchExactly);
        return found.size() == 1 ? found.first() : nullptr;
    }

    void ClickFile(const QString& name) {
        QListWidgetItem* item = FileItem(name);
        QVERIFY2(item != nullptr, qPrintable(name + " is not listed"));
        const QRect place = window.Files->visualItemRect(item);
        QTest::mouseClick(window.Files->viewport(), Qt::LeftButton, {}, place.center());
    }

    QStringList ListedFiles() const {
        QStringList names;
        for (int row = 0; row < window.Files->count(); ++row) {
            names.append(window.Files->item(row)->text());
        }
        return names;
    }

    QTemporaryDir folder;
    MessageRecorder messages;
    FrmMain window;
};

// The controls that only the results view shows, rows of the label arrays aside.
std::vector<QWidget*> ResultsControls(const FrmMain& window) {
    return {window.CmdOK, window.LblSipkaDolu, window.LblText, window.LblText2, window.LblIDs};
}

void VerifyBrowseView(const FrmMain& window) {
    for (QWidget* shown :
         {static_cast<QWidget*>(window.Drives), static_cast<QWidget*>(window.Dirs),
          static_cast<QWidget*>(window.Files), static_cast<QWidget*>(window.LblInfo),
          static_cast<QWidget*>(window.ImgKPmotiv), static_cast<QWidget*>(window.ImgTolmar)}) {
        QVERIFY2(shown->isVisible(), shown->metaObject()->className());
    }
    for (QWidget* hidden : ResultsControls(window)) QVERIFY(!hidden->isVisible());
    for (std::size_t r = 0; r < window.LblHrac.size(); ++r) {
        QVERIFY(!window.LblHrac[r]->isVisible());
        QVERIFY(!window.LblVysledek[r]->isVisible());
    }
}

void VerifyResultsView(const FrmMain& window, std::size_t players) {
    QVERIFY(!window.Drives->isVisible());
    QVERIFY(!window.Dirs->isVisible());
    QVERIFY(!window.Files->isVisible());
    for (QWidget* shown : ResultsControls(window)) QVERIFY(shown->isVisible());
    QVERIFY(window.LblInfo->isVisible());
    QVERIFY(window.ImgKPmotiv->isVisible());
    QVERIFY(window.ImgTolmar->isVisible());
    for (std::size_t r = 0; r < window.LblHrac.size(); ++r) {
        QCOMPARE(window.LblHrac[r]->isVisible(), r < players);
        QCOMPARE(window.LblVysledek[r]->isVisible(), r < players);
    }
}

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A label's background shows at its right end, which short texts never reach.
QColor BackgroundOf(QWidget* label) {
    const QImage image = Grab(label);
    return image.pixelColor(image.width() - 2, image.height() / 2);
}

// Every pixel of the label is its background, the text colour, or an antialiased blend of the
// two; and some pixels are mostly text. A text drawn in any other colour fails.
void VerifyTextColor(QWidget* label, const QColor& text) {
    const QImage image = Grab(label);
    const QColor back = BackgroundOf(label);
    const int spread[3] = {text.red() - back.red(), text.green() - back.green(),
                           text.blue() - back.blue()};
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
        if (std::abs(spread[c]) > std::abs(spread[widest])) widest = c;
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int channels[3] = {pixel.red() - back.red(), pixel.green() - back.green(),
                                     pixel.blue() - back.blue()};
            const double share = double(channels[widest]) / spread[widest];
            for (int c = 0; c < 3; ++c) {
                const double expected = share * spread[c];
                if (std::abs(channels[c] - expected) > 12) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not a blend of %4 and %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixel.name(), back.name(), text.name())));
                }
            }
            if (share > 0.6) ++inked;
        }
    }
    QVERIFY2(inked > 0, "no text drawn");
}

}  // namespace

class FrmMainTest final : public QObject {
    Q_OBJECT

  private slots:
    void startUpShowsTheBrowseView();
    void fileListShowsLogsAndTextsOfAnyCase();
    void foldersOpenByDoubleClickAndEnter();
    void aDriveThatIsNotReadyIsIgnored();
    void clickOnALogShowsItsTable();
    void enterOnTheSelectedFileShowsItsTable();
    void okReturnsToBrowsingAndKeepsTheInfoLine();
    void aShorterResultLeavesNoStaleLabel();
    void messagesLeaveTheBrowseView_data();
    void messagesLeaveTheBrowseView();
    void anUnlistedPlayerShowsTheCountsSoFar();
    void escapeClosesTheWindowFromAnyControl_data();
    void escapeClosesTheWindowFromAnyControl();
};

void FrmMainTest::startUpShowsTheBrowseView() {
    Fixture fixture;
    const FrmMain& window = fixture.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrel 4 KINGPIN"));
    QCOMPARE(window.size(), QSize(699, 448));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.LblInfo->text(), kStartInfo);
    VerifyBrowseView(window);
    QCOMPARE(window.Dirs->Path(), QDir::currentPath());
    QCOMPARE(window.Files->Path(), QDir::currentPath());

    QCOMPARE(window.Files->geometry(), QRect(288, 32, 193, 356));
    QCOMPARE(window.LblVysledek[15]->geometry(), QRect(152, 32 + 24 * 15, 533, 17));
    const QImage face = Grab(fixture.window.Dirs);
    QCOMPARE(Grab(&fixture.window).pixelColor(5, 440), ToColor(ostrel::kPalette.ColorFormBack));
    QCOMPARE(face.pixelColor(face.width() / 2, face.height() - 5),
             ToColor(ostrel::kPalette.ColorListBack));
}

void FrmMainTest::fileListShowsLogsAndTextsOfAnyCase() {
    Fixture fixture;
    for (const char* name : {"qconsole.log", "QCONSOLE.LOG", "notes.Txt", ".hidden.log",
                             "server.log.bak", "data.dat", "log", "readme.txt"}) {
        fixture.Write(QString::fromLatin1(name), "x");
    }
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("folder.log")));
    fixture.Browse();
    QStringList listed = fixture.ListedFiles();
    listed.sort();
    QCOMPARE(listed, (QStringList{".hidden.log", "QCONSOLE.LOG", "notes.Txt", "qconsole.log",
                                  "readme.txt"}));
}

void FrmMainTest::foldersOpenByDoubleClickAndEnter() {
    Fixture fixture;
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("logs")));
    fixture.Write(QStringLiteral("logs/inner.log"), "x");
    fixture.Write(QStringLiteral("outer.log"), "x");
    fixture.Browse();
    DirList* dirs = fixture.window.Dirs;

    const QList<QListWidgetItem*> sub = dirs->findItems(QStringLiteral("logs"), Qt::MatchEndsWith);
    QCOMPARE(sub.size(), 1);
    const QPoint place = dirs->visualItemRect(sub.first()).center();
    // A double click as the platform delivers it: a click, then the second press as a double.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(dirs->Path(), fixture.folder.path());
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(dirs->Path(), fixture.PathOf(QStringLiteral("logs")));
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("inner.log")});

    // The row above the opened folder is its parent.
    dirs->setFocus();
    QTest::keyClick(dirs, Qt::Key_Up);
    QTest::keyClick(dirs, Qt::Key_Return);
    QCOMPARE(dirs->Path(), fixture.folder.path());
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("outer.log")});
    QVERIFY(fixture.messages.shown.empty());
}

void FrmMainTest::aDriveThatIsNotReadyIsIgnored() {
    Fixture fixture;
    QDir root(fixture.folder.path());
    QVERIFY(root.mkdir(QStringLiteral("stick")));
    fixture.Write(QStringLiteral("stick/match.log"), "x");
    fixture.Browse();
    DriveList* drives = fixture.window.Drives;
    drives->SetDrives({{fixture.folder.path(), QStringLiteral("here")},
                       {fixture.PathOf(QStringLiteral("no-medium")), QStringLiteral("empty")},
                       {fixture.PathOf(QStringLiteral("stick")), QStringLiteral("stick")}},
                      fixture.folder.path());
    QCOMPARE(drives->currentIndex(), 0);

    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down);
    QCOMPARE(drives->currentIndex(), 1);
    QCOMPARE(fixture.window.Dirs->Path(), fixture.folder.path());
    QCOMPARE(fixture.window.Files->Path(), fixture.folder.path());
    QVERIFY(fixture.messages.shown.empty());

    QTest::keyClick(drives, Qt::Key_Down);
    QCOMPARE(fixture.window.Dirs->Path(), fixture.PathOf(QStringLiteral("stick")));
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("match.log")});
}

void FrmMainTest::clickOnALogShowsItsTable() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("five.log"));
    FrmMain& window = fixture.window;

    QVERIFY(fixture.messages.shown.empty());
    VerifyResultsView(window, 2);
    QCOMPARE(window.LblHrac[0]->text(), QStringLiteral(" 01.) Alice"));
    QCOMPARE(window.LblHrac[1]->text(), QStringLiteral(" 02.) Bob"));
    QCOMPARE(window.LblIDs->text(), QStringLiteral(" 001 | 002 |     T       F  /  S"));
    QCOMPARE(window.LblVysledek[0]->text(), QStringLiteral(" 000 | 001 |    001  001/000"));
    QCOMPARE(window.LblVysledek[1]->text(), QStringLiteral(" 001 | 000 |    000  001/001"));
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));

    const QColor even = ToColor(ostrel::kPalette.ColorStripeEven);
    const QColor odd = ToColor(ostrel::kPalette.ColorStripeOdd);
    const QColor text = ToColor(ostrel::kPalette.ColorText);
    QCOMPARE(BackgroundOf(window.LblHrac[0]), even);
    QCOMPARE(BackgroundOf(window.LblHrac[1]), odd);
    QCOMPARE(BackgroundOf(window.LblVysledek[0]), even);
    QCOMPARE(BackgroundOf(window.LblVysledek[1]), odd);
    QCOMPARE(BackgroundOf(window.LblIDs), QColor(64, 64, 0));
    VerifyTextColor(window.LblHrac[0], text);
    VerifyTextColor(window.LblHrac[1], text);
    VerifyTextColor(window.LblIDs, text);
    // The score rows keep the label's own colour.
    VerifyTextColor(window.LblVysledek[0], QColor(255, 255, 192));
}

void FrmMainTest::enterOnTheSelectedFileShowsItsTable() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    FileList* files = fixture.window.Files;
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);  // nothing selected yet: no run
    VerifyBrowseView(fixture.window);
    files->setCurrentItem(fixture.FileItem(QStringLiteral("five.log")));
    QTest::keyClick(files, Qt::Key_Return);
    VerifyResultsView(fixture.window, 2);
}

void FrmMainTest::okReturnsToBrowsingAndKeepsTheInfoLine() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("five.log"));
    QTest::mouseClick(fixture.window.CmdOK, Qt::LeftButton);

    VerifyBrowseView(fixture.window);
    QCOMPARE(fixture.window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));
    QVERIFY(fixture.messages.shown.empty());
}

void FrmMainTest::aShorterResultLeavesNoStaleLabel() {
    Fixture fixture;
    fixture.Write(QStringLiteral("three.log"), kThreePlayerLog);
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();

    fixture.ClickFile(QStringLiteral("three.log"));
    VerifyResultsView(fixture.window, 3);
    QCOMPARE(fixture.window.LblHrac[2]->text(), QStringLiteral(" 03.) Emil"));
    QTest::mouseClick(fixture.window.CmdOK, Qt::LeftButton);
    VerifyBrowseView(fixture.window);

    fixture.ClickFile(QStringLiteral("five.log"));
    VerifyResultsView(fixture.window, 2);
    QCOMPARE(fixture.window.LblHrac[0]->text(), QStringLiteral(" 01.) Alice"));
    QCOMPARE(fixture.window.LblIDs->text(), QStringLiteral(" 001 | 002 |     T       F  /  S"));
    QCOMPARE(fixture.window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));
}

// How the log file is spoilt between listing and click.
enum class Spoil { None, Delete, MakeFolder };

void FrmMainTest::messagesLeaveTheBrowseView_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    const QString info = QStringLiteral("Info:");
    QTest::newRow("no players") << Log({"Loading map: kpdm1", "chat only"}) << Spoil::None
                                << QStringLiteral("No players found!") << info;
    QTest::newRow("empty file") << QByteArray() << Spoil::None
                                << QStringLiteral("No players found!") << info;
    QTest::newRow("not a log") << QByteArray("\r\nAlice entered the game\r\n") << Spoil::None
                               << QStringLiteral("It's NOT Kingpin log file or file is corrupted!")
                               << info;
    QTest::newRow("too many players")
        << TooManyPlayersLog() << Spoil::None
        << QStringLiteral("Too many players in log. Max. is 16!") << info;
    QTest::newRow("deleted after listing")
        << kFiveLineLog << Spoil::Delete << QStringLiteral("Cannot read the file") << info;
    QTest::newRow("folder after listing")
        << kFiveLineLog << Spoil::MakeFolder << QStringLiteral("Cannot read the file") << info;
}

void FrmMainTest::messagesLeaveTheBrowseView() {
    QFETCH(QByteArray, contents);
    QFETCH(Spoil, spoil);
    QFETCH(QString, text);
    QFETCH(QString, title);

    Fixture fixture;
    const QString name = QStringLiteral("match.log");
    fixture.Write(name, contents);
    fixture.Browse();
    if (spoil != Spoil::None) QVERIFY(QFile::remove(fixture.PathOf(name)));
    if (spoil == Spoil::MakeFolder) QVERIFY(QDir(fixture.folder.path()).mkdir(name));
    fixture.ClickFile(name);

    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    const ShownMessage& shown = fixture.messages.shown.front();
    QVERIFY2(QString::fromStdString(shown.text).startsWith(text), shown.text.c_str());
    QCOMPARE(QString::fromStdString(shown.title), title);
    QVERIFY(shown.icon == MessageIcon::Information);
    QVERIFY(shown.busyCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    VerifyBrowseView(fixture.window);
    QCOMPARE(fixture.window.LblInfo->text(), kStartInfo);
}

void FrmMainTest::anUnlistedPlayerShowsTheCountsSoFar() {
    Fixture fixture;
    fixture.Write(QStringLiteral("unlisted.log"), Log({
                                                      "Alice entered the game",
                                                      "Bob entered the game",
                                                      "Bob was mortally wounded by Alice",
                                                      "Vinnie cratered.",
                                                      "Alice was minced by Bob",
                                                  }));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("unlisted.log"));

    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    const ShownMessage& shown = fixture.messages.shown.front();
    QCOMPARE(shown.text, ostrel::UnlistedPlayerMessage());
    QCOMPARE(shown.title, std::string("Ostrel"));
    QVERIFY(shown.icon == MessageIcon::None);
    VerifyResultsView(fixture.window, 2);
    QCOMPARE(fixture.window.LblVysledek[0]->text(), QStringLiteral(" 000 | 001 |    001  001/000"));
    QCOMPARE(fixture.window.LblVysledek[1]->text(), QStringLiteral(" 000 | 000 |    000  000/000"));
}

void FrmMainTest::escapeClosesTheWindowFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("results");
    QTest::newRow("file list") << QStringLiteral("Files") << false;
    QTest::newRow("directory list") << QStringLiteral("Dirs") << false;
    QTest::newRow("drive selector") << QStringLiteral("Drives") << false;
    QTest::newRow("O.K. in the results view") << QStringLiteral("CmdOK") << true;
}

void FrmMainTest::escapeClosesTheWindowFromAnyControl() {
    QFETCH(QString, control);
    QFETCH(bool, results);
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    if (results) fixture.ClickFile(QStringLiteral("five.log"));
    FrmMain& window = fixture.window;
    QWidget* target = control == QStringLiteral("Files")    ? static_cast<QWidget*>(window.Files)
                      : control == QStringLiteral("Dirs")   ? static_cast<QWidget*>(window.Dirs)
                      : control == QStringLiteral("Drives") ? static_cast<QWidget*>(window.Drives)
                                                            : static_cast<QWidget*>(window.CmdOK);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A);
    QVERIFY(window.isVisible());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
