// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real main window with clicks and keys on logs in a temporary folder, with the
// messages recorded instead of shown.
#include "window/qt/frm_main.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/app_info.h"
#include "analysis/messages.h"
#include "analysis/tally.h"
#include "results/palette.h"
#include "support/gzip.h"
#include "window/logic/match_report.h"
#include "window/logic/window_texts.h"
#include "window/qt/browse_panel.h"
#include "window/qt/dir_list.h"
#include "window/qt/drive_list.h"
#include "window/qt/file_list.h"
#include "window/qt/message_box_sink.h"
#include "window/qt/results_view.h"
#include "window/qt/table_label.h"

using ostrel::DirList;
using ostrel::DriveList;
using ostrel::FileList;
using ostrel::FrmMain;
using ostrel::MessageIcon;
using ostrel::TableLabel;

namespace {

// One recorded call of the message sink. The text and the title are copies of their own, because
// the sink gets string views, which need not outlive the call, while a test reads the record much
// later.
struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    bool busyCursor;  // whether the analysis showed a busy cursor when the message came
};

// Stands where the message boxes would be. ShowMessage stores the message and returns at once, so
// a run that would wait for a click goes straight on and the test can check it on its next line.
class MessageRecorder final : public ostrel::MessageSink {
  public:
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        // The cursor has to be read during the call, since the busy cursor is gone again by the
        // time the run has ended. overrideCursor gives null when no override is set, so it is
        // tested before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shown.push_back({std::string(text), std::string(title), icon,
                         cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    }
    // The messages in order of arrival. Nothing clears the list between runs, so the sizes that
    // tests compare count everything since the fixture was built: a second run with one message
    // gives size 2.
    std::vector<ShownMessage> shown;
};

// The version as the top CMakeLists.txt sets it.
const QString kVersion = QString::fromUtf8(ostrel::kVersionText.data(),
                                           static_cast<qsizetype>(ostrel::kVersionText.size()));

// The info line before any log has been analysed. It needs kVersion above it: objects at namespace
// scope in one file are initialised in the order of their definitions, so placed earlier it would
// append a string that is not built yet.
const QString kStartInfo =
    QStringLiteral("Select LOG file (example: qconsole.log)    BUILD: ") + kVersion;

// The expected info line once a log has been analysed, with the file's name and not its path.
// Tests compare it whole, so the runs of blanks count: four before the legend and five before
// BUILD.
QString ResultsInfo(const QString& fileName) {
    return QStringLiteral("FILE: ") + fileName +
           QStringLiteral("    LEGEND: T = total, F = frags, S = suicides     BUILD: ") + kVersion;
}

// Joins lines with the game's CR LF line ends.
QByteArray Log(const QList<QByteArray>& lines) {
    // The last line gets its CR LF too, so the text ends as a finished line. An empty list gives
    // empty bytes, not a single line end.
    QByteArray text;
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

// Alice enters first and is player 1, Bob is player 2. Alice frags Bob once, so her row reads
// total 1, frags 1, suicides 0. Bob frags Alice once and craters once, so his total is 1 - 1 = 0
// with frags 1 and suicides 1.
const QByteArray kFiveLineLog = Log({
    "Alice entered the game",
    "Bob entered the game",
    "Bob was mortally wounded by Alice",
    "Bob cratered",
    "Alice was minced by Bob",
});

// Three players where the five-line log has two, so the number of visible rows tells which of the
// two files was analysed, and a change from this log to the other has one row to hide.
const QByteArray kThreePlayerLog = Log({
    "Carl entered the game",
    "Dora entered the game",
    "Emil entered the game",
    "Dora was minced by Carl",
    "Emil was minced by Dora",
});

// Seventeen players enter, one more than the table's limit of 16, which is the smallest log that
// gets the message about too many players.
QByteArray TooManyPlayersLog() {
    QList<QByteArray> lines;
    for (int p = 1; p <= 17; ++p)
        lines.append("Gangster" + QByteArray::number(p) + " entered the game");
    return Log(lines);
}

// A name of its own for player p (1..16): no name is part of another.
QByteArray LongName(int p) {
    // The number is padded to two digits, so that all sixteen names have the same length: player 1
    // becomes "No. 01" and player 16 "No. 16".
    return "Long Name Gangster No. " + QByteArray::number(p).rightJustified(2, '0') + " of Skidrow";
}

// 16 players with long names; player p frags the next one (the last the first) 100 + p times
// and the first also craters 300 times, so every count has three digits and one total is
// negative. firstFrags, when given, replaces the first player's frags.
QByteArray SixteenPlayerLog(int firstFrags = 0) {
    QList<QByteArray> lines;
    // All the players enter before the first kill, so their order in the table follows p: player p
    // stands in row index p - 1, which is why tests look for number 16 in LblHrac[15].
    for (int p = 1; p <= 16; ++p) lines.append(LongName(p) + " entered the game");
    for (int p = 1; p <= 16; ++p) {
        // The replacement counts for player 1 alone, and only when it is positive; the default 0
        // leaves him 101 frags. With 1000 his row gets four-digit counts, which the tooltip test
        // needs.
        const int frags = p == 1 && firstFrags > 0 ? firstFrags : 100 + p;
        for (int k = 0; k < frags; ++k) {
            // p % 16 + 1 is the victim and p the killer: 1 kills 2, 15 kills 16, and 16 wraps
            // round to kill 1. Nobody kills himself here, so these lines add frags and no
            // suicides.
            lines.append(LongName(p % 16 + 1) + " was mortally wounded by " + LongName(p));
        }
    }
    // These bring the first player's total to 101 - 300 = -199, a negative number of four
    // characters beside three-digit counts. With 1000 frags it is 700.
    for (int k = 0; k < 300; ++k) lines.append(LongName(1) + " cratered.");
    return Log(lines);
}

QString SourceFile(const char* path) {
    // The source folder is joined as string literals while compiling, so the macro has to be a
    // quoted literal. The path is relative to that folder and is taken as Latin-1.
    return QStringLiteral(OSTREL_SOURCE_DIR "/") + QLatin1String(path);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes, the same as an empty file, so a caller that
    // must tell the two apart has to check for itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs act on the popup or modal widget of type T once it shows, from inside the event loop
// that shows it. Whatever else is left open after five seconds is closed, so a test fails
// instead of hanging.
template <typename T>
void WhenShown(std::function<void(T*)> act) {
    // Call this before the step that opens the widget. That step often blocks in an event loop of
    // its own, and the timer is what reaches into that loop. It has no parent and deletes itself
    // on either way out.
    auto* timer = new QTimer;
    // The count is shared because the lambda outlives this function and holds its captures as
    // constants; through the pointer each tick adds to the same number.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
        // A popup is looked for first, since an open menu lies above a modal dialog and takes the
        // input. A wait for a dialog therefore goes on ticking while a menu is open, and finds the
        // dialog once the menu has gone.
        QWidget* shown = QApplication::activePopupWidget();
        if (shown == nullptr) shown = QApplication::activeModalWidget();
        // The cast gives null both when nothing is shown and when the widget is of another type,
        // and in both cases the wait goes on. With T = QWidget whatever popup or modal widget
        // comes first is taken.
        if (auto* found = qobject_cast<T*>(shown)) {
            // The timer stops before act runs, because act may open another event loop, as a click
            // on a menu entry that shows a dialog does. A timer still running would tick in there
            // and could call act twice. It is deleted later and not here, since this code runs
            // inside its own signal.
            timer->deleteLater();
            timer->stop();
            act(found);
        } else if ((*waited += 10) > 5000) {
            // The time is counted in ticks of 10 ms: tick 501 brings the sum to 5010 and ends the
            // wait. On this way act is not called, so a test that needs proof of the visit sets a
            // flag or a value inside act.
            timer->deleteLater();
            timer->stop();
            // Closing the widget ends the event loop that shows it, so the blocked call in the
            // test returns and its checks can fail.
            if (shown != nullptr) shown->close();
        }
    });
    timer->start(10);
}

// Names the file in a file dialog as a user typing it would. QFileDialog::selectFile leaves the
// name field alone while that field has the focus, which it gets at a moment that depends on
// the machine's load, so the focus is taken away first.
void ChooseFile(QFileDialog* dialog, const QString& path) {
    // The dialog has no focus widget when nothing in it was focused yet, hence the test for null.
    if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
    dialog->selectFile(path);
}

// Turns a palette entry into an opaque QColor, which can be compared directly with the pixels that
// Grab delivers.
QColor ToColor(ostrel::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The window and a temporary folder it browses, with its messages recorded.
class Fixture {
  public:
    // The recorder is set before the window is shown, so that no message can open a real box,
    // which would wait for a click. QVERIFY returns from this constructor alone when it fails: the
    // test is marked as failed, but its body still runs.
    Fixture() {
        window.SetMessageSink(messages);
        window.show();
        // Focus and shortcuts work in the active window only.
        window.activateWindow();
        // Activation is carried out by the window system some time after the request, so the test
        // waits for it before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Qt's own removal cannot see names that are not valid UTF-8.
    ~Fixture() { std::filesystem::remove_all(QFile::encodeName(folder.path()).toStdString()); }
    // A fixture owns its folder on the disk, and its destructor removes that folder, so two copies
    // would share one folder and remove it twice.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Joins the name to the folder without looking whether it exists. The name may hold
    // subfolders, as in "logs/inner.log", or lead into a folder that is missing on purpose.
    QString PathOf(const QString& name) const { return folder.filePath(name); }

    // An existing file of that name is replaced whole, which the F5 tests use to change a log that
    // is already shown. A subfolder in the name has to exist before. The file is closed on return,
    // so the window reads the full contents.
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(PathOf(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // write returns the number of bytes taken, or -1 on an error, so this catches a short
        // write as well. Like the other checks in helpers, a failure leaves the helper only, and
        // the test that called it goes on.
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Opens folder (the temporary one by default) in the directory list, as a user would have.
    void Browse(const QString& path = {}) {
        // SetPath answers false for a folder that it does not open, which fails the test here
        // instead of at some later check of the lists. The file list follows the directory list,
        // so after this call ListedFiles shows the folder's files.
        QVERIFY(window.Browse->Dirs->SetPath(path.isEmpty() ? folder.path() : path));
    }

    // Writes a file whose name is given as bytes, which need not be valid UTF-8.
    void WriteBytesNamed(const QByteArray& name, const QByteArray& bytes) const {
        // The path is put together as bytes and not as a QString, since decoding would replace
        // bytes that are not valid UTF-8 and name another file. The name may lead through a
        // subfolder, as "\xe9quipe/five.log" does.
        std::ofstream file((QFile::encodeName(folder.path()) + '/' + name).toStdString(),
                           std::ios::binary);
        // With the stream opened in binary mode the bytes reach the file unchanged, CR LF line
        // ends included.
        file.write(bytes.data(), bytes.size());
        QVERIFY(file.good());
    }

    // Finds the row by the name as it is displayed, which for names that are not valid UTF-8
    // differs from the bytes on the disk.
    QListWidgetItem* FileItem(const QString& name) const {
        const QList<QListWidgetItem*> found =
            window.Browse->Files->findItems(name, Qt::MatchExactly);
        // Null stands for no match and also for several: two files whose names differ just in
        // invalid bytes are displayed alike, and a test must not click one of them by chance.
        return found.size() == 1 ? found.first() : nullptr;
    }

    // One click on a file starts its analysis, and the run is over when the click returns, so a
    // test can check the messages and the view on its next line.
    void ClickFile(const QString& name) {
        QListWidgetItem* item = FileItem(name);
        // Ends the helper before the null item is used, and names the file in the test's output.
        QVERIFY2(item != nullptr, qPrintable(name + " is not listed"));
        const QRect place = window.Browse->Files->visualItemRect(item);
        // The item's rectangle is in the coordinates of the viewport, so the click goes there and
        // not to the list, whose frame would shift the point. Nothing scrolls here, so the row has
        // to be in view already.
        QTest::mouseClick(window.Browse->Files->viewport(), Qt::LeftButton, {}, place.center());
    }

    // The names come in the order of the rows. Tests that are not about that order sort the result
    // before they compare it.
    QStringList ListedFiles() const {
        QStringList names;
        for (int row = 0; row < window.Browse->Files->count(); ++row) {
            names.append(window.Browse->Files->item(row)->text());
        }
        return names;
    }

    // The order of these three members matters. Members are destroyed in reverse, so the window
    // goes first, while the recorder it was given and the folder object still exist. The fixture's
    // destructor body runs before all of them and empties the disk.
    QTemporaryDir folder;
    MessageRecorder messages;
    FrmMain window;
};

// The controls that only the results view shows, rows of the label arrays aside.
std::vector<QWidget*> ResultsControls(const FrmMain& window) {
    // One list serves both views: VerifyResultsView wants each of these visible and
    // VerifyBrowseView wants each hidden. A control added here is checked in both directions by
    // every test that calls them.
    return {window.Results->CmdOK,   window.Results->CmdMatches, window.Results->LblSipkaDolu,
            window.Results->LblText, window.Results->LblText2,   window.Results->LblIDs};
}

void VerifyBrowseView(const FrmMain& window) {
    // The casts give the entries one common pointer type, without which the braced list has no
    // type that the loop could deduce.
    for (QWidget* shown :
         {static_cast<QWidget*>(window.Browse->Drives), static_cast<QWidget*>(window.Browse->Dirs),
          static_cast<QWidget*>(window.Browse->Files), static_cast<QWidget*>(window.LblInfo),
          static_cast<QWidget*>(window.ImgKPmotiv), static_cast<QWidget*>(window.ImgTolmar)}) {
        QVERIFY2(shown->isVisible(), shown->metaObject()->className());
    }
    // isVisible is also false for a control whose parent is hidden, so this holds whether the
    // controls are hidden one by one or together with the view around them.
    for (QWidget* hidden : ResultsControls(window)) QVERIFY(!hidden->isVisible());
    // Both arrays are walked with the size of the first, which relies on their having one name
    // label and one score label for each row.
    for (std::size_t r = 0; r < window.Results->LblHrac.size(); ++r) {
        QVERIFY(!window.Results->LblHrac[r]->isVisible());
        QVERIFY(!window.Results->LblVysledek[r]->isVisible());
    }
}

// The number of players decides which rows may show. With 2, the rows at index 0 and 1 are visible
// and every later one must be hidden, so a row left over from a longer result fails the test.
void VerifyResultsView(const FrmMain& window, std::size_t players) {
    QVERIFY(!window.Browse->Drives->isVisible());
    QVERIFY(!window.Browse->Dirs->isVisible());
    QVERIFY(!window.Browse->Files->isVisible());
    for (QWidget* shown : ResultsControls(window)) QVERIFY(shown->isVisible());
    QVERIFY(window.LblInfo->isVisible());
    QVERIFY(window.ImgKPmotiv->isVisible());
    QVERIFY(window.ImgTolmar->isVisible());
    for (std::size_t r = 0; r < window.Results->LblHrac.size(); ++r) {
        QCOMPARE(window.Results->LblHrac[r]->isVisible(), r < players);
        QCOMPARE(window.Results->LblVysledek[r]->isVisible(), r < players);
    }
}

QImage Grab(QWidget* widget) {
    // RGB32 has no transparency, so each pixel comes back opaque. QColor compares alpha too, and a
    // pixel with another alpha would differ from an expected colour of the same red, green and
    // blue.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rightmost pixel column that differs from the background, -1 when none does.
int InkEnd(const QImage& image, const QColor& background) {
    // Columns are searched from the right, so the first pixel that differs gives the answer. A
    // faint antialiased edge counts as ink, because the comparison allows no tolerance.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) return x;
        }
    }
    return -1;
}

// A label's background shows at its right end, which short texts never reach.
QColor BackgroundOf(QWidget* label) {
    const QImage image = Grab(label);
    // The pixel lies one column in from the last one and halfway down. For a score label of 533 by
    // 17 pixels that is the point (531, 8).
    return image.pixelColor(image.width() - 2, image.height() / 2);
}

// Every pixel of image within inset of its edges, except those in skipped, is back, text, or an
// antialiased blend of the two; and some pixels are mostly text. A text drawn in any other
// colour fails.
void VerifyTwoColours(const QImage& image, int inset, const QColor& back, const QColor& text,
                      const QRect& skipped = {}) {
    // The signed way from the background to the text in each channel. For back (64, 64, 0) and
    // text (255, 255, 192) it is 191, 191, 192. The signs stay, so dark text on a light ground
    // works as well.
    const int spread[3] = {text.red() - back.red(), text.green() - back.green(),
                           text.blue() - back.blue()};
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
        // The channel with the largest difference measures a pixel's share of text with the
        // smallest rounding error. In the example above it is blue with 192. Its difference is
        // also not zero as long as the two colours differ, and it is divided by below.
        if (std::abs(spread[c]) > std::abs(spread[widest])) widest = c;
    }
    int inked = 0;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            // A marked row is drawn with text and background exchanged or in other colours, so a
            // caller leaves it out by its rectangle, given in the coordinates of the image.
            if (skipped.contains(x, y)) continue;
            const QColor pixel = image.pixelColor(x, y);
            const int channels[3] = {pixel.red() - back.red(), pixel.green() - back.green(),
                                     pixel.blue() - back.blue()};
            // 0 is pure background and 1 pure text. With the colours above, a pixel (160, 160, 96)
            // has 96 / 192 = 0.5.
            const double share = double(channels[widest]) / spread[widest];
            for (int c = 0; c < 3; ++c) {
                const double expected = share * spread[c];
                // Each channel has to lie at the same share as the widest one, give or take 12
                // steps for rounding. Pixel (160, 160, 96) is at 96 where 95.5 is expected and
                // passes; (160, 96, 96) is at 32 in green, 63.5 away, and fails.
                if (std::abs(channels[c] - expected) > 12) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not a blend of %4 and %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixel.name(), back.name(), text.name())));
                }
            }
            // Counts the pixels that are mostly text. An empty label has share 0 everywhere and
            // would pass the colour check above, so the count is what proves that something was
            // drawn.
            if (share > 0.6) ++inked;
        }
    }
    QVERIFY2(inked > 0, "no text drawn");
}

// The tooltip a user resting the mouse on widget sees, once the last one is gone.
QString Hover(QWidget* widget) {
    // A tooltip from an earlier call may still be on the screen, and its text would be taken for
    // this widget's.
    QToolTip::hideText();
    // Hiding can take a moment. If the old tooltip does not go, the "?" matches neither an
    // expected text nor the empty string, so the caller's comparison fails either way.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("?");
    const QPoint place = widget->rect().center();
    // The help event is sent directly, so that the test need not wait for the delay after which a
    // resting mouse brings up a tooltip. It carries the point in the widget's coordinates and on
    // the screen.
    QHelpEvent help(QEvent::ToolTip, place, widget->mapToGlobal(place));
    QApplication::sendEvent(widget, &help);
    // An empty result means that the widget showed no tooltip, which is what tests expect of a
    // text that fits.
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// The label's text is drawn in text on its own background.
void VerifyTextColor(QWidget* label, const QColor& text) {
    // The inset is 0, so the label is checked up to its edges, and the background is taken from
    // the label itself. BackgroundOf needs a text that ends before the right edge.
    VerifyTwoColours(Grab(label), 0, BackgroundOf(label), text);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot without that ending, which then runs once for each row. Tests that need the window
// build a Fixture of their own, so no window or folder is carried over from one to the next.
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
    void sixteenPlayerRowsFitTheirLabels();
    void textsThatDoNotFitShowWholeInATooltip();
    void driveSelectorIsFlatInTheListColours();
    void foldersListOnlyWhatOpens();
    void fileNamesThatAreNotUtf8AreListedAndOpen();
    void aHeldEnterStartsOneRun();
    void aHeldEnterDoesNotCloseAMessageBox();
    void theProgramAnswersHelpAndVersion_data();
    void theProgramAnswersHelpAndVersion();
    void openPathBrowsesAFolderOrAnalysesAFile();
    void droppedFilesAndFoldersOpen();
    void ctrlCCopiesTheTableAsTheReportPrintsIt();
    void theContextMenuOffersTheTableActionsOnlyOnResults();
    void saveTableAsWritesTheChosenType_data();
    void saveTableAsWritesTheChosenType();
    void matchReportOpensThePageFromTheCacheFolder();
    void saveMatchReportWritesWhereTheUserChooses();
    void aLogWithoutMatchEventsHasNoMatchReport();
    void theMatchesButtonCoversNothingAndOpensTheReport();
    void aLogWithTooManyPlayersOpensItsReportWhileBrowsing();
    void f5AnalysesTheShownLogAgain();
    void f5ReadsTheFolderAgain();
    void aGzipLogOpensAsItsText();
    void aBrokenGzipLogOrAFifoShowsItsMessage_data();
    void aBrokenGzipLogOrAFifoShowsItsMessage();
    void aServerLogKeepsItsTableAndPointsToItsMatchReport();
    void aLongFileNameIsShortenedOnTheInfoLine();
};

void FrmMainTest::startUpShowsTheBrowseView() {
    Fixture fixture;
    const FrmMain& window = fixture.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrel 4 KINGPIN"));
    QCOMPARE(window.size(), QSize(699, 448));
    // Equal minimum and maximum sizes mean that the window cannot be resized, so the fixed
    // positions checked below hold for as long as it is open.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.LblInfo->text(), kStartInfo);
    VerifyBrowseView(window);
    // Without a path to open, both lists start in the current folder of the process, and they have
    // to agree on it.
    QCOMPARE(window.Browse->Dirs->Path(), QDir::currentPath());
    QCOMPARE(window.Browse->Files->Path(), QDir::currentPath());

    QCOMPARE(window.Browse->Files->geometry(), QRect(288, 32, 193, 356));
    // The last of the sixteen rows starts at 32 + 24 * 15 = 392 and ends at 392 + 17 = 409, and
    // its right edge is at 152 + 533 = 685, so it lies inside the window of 699 by 448.
    QCOMPARE(window.Results->LblVysledek[15]->geometry(), QRect(152, 32 + 24 * 15, 533, 17));
    const QImage face = Grab(fixture.window.Browse->Dirs);
    QCOMPARE(Grab(&fixture.window).pixelColor(5, 440), ToColor(ostrel::kPalette.ColorFormBack));
    // The point is in the middle of the list's width and five pixels above its bottom edge, away
    // from the frame; an entry drawn there would give another colour.
    QCOMPARE(face.pixelColor(face.width() / 2, face.height() - 5),
             ToColor(ostrel::kPalette.ColorListBack));
}

void FrmMainTest::fileListShowsLogsAndTextsOfAnyCase() {
    // The names cover both sides of the rule. Endings .log and .txt count in any case and for
    // hidden files too; "server.log.bak" has another last ending, and "log" is a bare name without
    // one.
    Fixture fixture;
    for (const char* name : {"qconsole.log", "QCONSOLE.LOG", "notes.Txt", ".hidden.log",
                             "server.log.bak", "data.dat", "log", "readme.txt"}) {
        fixture.Write(QString::fromLatin1(name), "x");
    }
    // A folder whose name ends in .log must not be listed among the files, where a click would try
    // to analyse it.
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("folder.log")));
    fixture.Browse();
    QStringList listed = fixture.ListedFiles();
    // The order is not what is tested here. Sorted by character code, the dot comes before
    // capitals and capitals before small letters, which gives the order expected below.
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
    DirList* dirs = fixture.window.Browse->Dirs;

    // The folder is found by the end of its row's text, because the text may have blanks before
    // the name. The comparison with 1 makes sure that no other row ends alike.
    const QList<QListWidgetItem*> sub = dirs->findItems(QStringLiteral("logs"), Qt::MatchEndsWith);
    QCOMPARE(sub.size(), 1);
    const QPoint place = dirs->visualItemRect(sub.first()).center();
    // A double click as the platform delivers it: a click, then the second press as a double.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, place);
    // The first click may select the row but must not open it. If it did, the list would change
    // under the pointer, and the second press would hit another row.
    QCOMPARE(dirs->Path(), fixture.folder.path());
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(dirs->Path(), fixture.PathOf(QStringLiteral("logs")));
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("inner.log")});

    // The row above the opened folder is its parent.
    dirs->setFocus();
    // One step up from the opened folder reaches its parent, and Enter opens it. The file list has
    // to follow on this way too, which the check of outer.log shows.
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
    DriveList* drives = fixture.window.Browse->Drives;
    // Each entry is a path and its label, and the last argument is the path to show as current.
    // The middle one leads to a folder that does not exist, as a drive without a medium would.
    drives->SetDrives({{fixture.folder.path(), QStringLiteral("here")},
                       {fixture.PathOf(QStringLiteral("no-medium")), QStringLiteral("empty")},
                       {fixture.PathOf(QStringLiteral("stick")), QStringLiteral("stick")}},
                      fixture.folder.path());
    QCOMPARE(drives->currentIndex(), 0);

    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down);
    // The selector itself moves to the drive that is not ready, while both lists keep their folder
    // and no message comes up.
    QCOMPARE(drives->currentIndex(), 1);
    QCOMPARE(fixture.window.Browse->Dirs->Path(), fixture.folder.path());
    QCOMPARE(fixture.window.Browse->Files->Path(), fixture.folder.path());
    QVERIFY(fixture.messages.shown.empty());

    // The next key goes on from the entry that did not open to the one after it, so such a drive
    // does not hold up someone who steps through the list with the keyboard.
    QTest::keyClick(drives, Qt::Key_Down);
    QCOMPARE(fixture.window.Browse->Dirs->Path(), fixture.PathOf(QStringLiteral("stick")));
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
    QCOMPARE(window.Results->LblHrac[0]->text(), QStringLiteral(" 01.) Alice"));
    QCOMPARE(window.Results->LblHrac[1]->text(), QStringLiteral(" 02.) Bob"));
    // The header has one column for each player by number, then total, frags and suicides. The
    // score rows below use the same layout.
    QCOMPARE(window.Results->LblIDs->text(), QStringLiteral(" 001 | 002 |     T       F  /  S"));
    // Alice has 0 against herself and 1 against Bob, so her total is 1, from 1 frag and 0
    // suicides.
    QCOMPARE(window.Results->LblVysledek[0]->text(),
             QStringLiteral(" 000 | 001 |    001  001/000"));
    // Bob has 1 against Alice. His own column stays at 000: the suicide goes to the last number
    // and is taken off the total, 1 - 1 = 0.
    QCOMPARE(window.Results->LblVysledek[1]->text(),
             QStringLiteral(" 001 | 000 |    000  001/001"));
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));

    const QColor even = ToColor(ostrel::kPalette.ColorStripeEven);
    const QColor odd = ToColor(ostrel::kPalette.ColorStripeOdd);
    const QColor text = ToColor(ostrel::kPalette.ColorText);
    // The stripes count from index 0, so the first row has the even colour and the second the odd
    // one, for the name and for the score alike.
    QCOMPARE(BackgroundOf(window.Results->LblHrac[0]), even);
    QCOMPARE(BackgroundOf(window.Results->LblHrac[1]), odd);
    QCOMPARE(BackgroundOf(window.Results->LblVysledek[0]), even);
    QCOMPARE(BackgroundOf(window.Results->LblVysledek[1]), odd);
    QCOMPARE(BackgroundOf(window.Results->LblIDs), QColor(64, 64, 0));
    VerifyTextColor(window.Results->LblHrac[0], text);
    VerifyTextColor(window.Results->LblHrac[1], text);
    VerifyTextColor(window.Results->LblIDs, text);
    // The score rows keep the label's own colour.
    VerifyTextColor(window.Results->LblVysledek[0], QColor(255, 255, 192));
}

void FrmMainTest::enterOnTheSelectedFileShowsItsTable() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    FileList* files = fixture.window.Browse->Files;
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);  // nothing selected yet: no run
    // Files has the focus but no chosen file, so the key must leave the view as it was.
    VerifyBrowseView(fixture.window);
    // Making the item current starts no analysis. The key that follows does, so this checks the
    // keyboard's way apart from the mouse's.
    files->setCurrentItem(fixture.FileItem(QStringLiteral("five.log")));
    QTest::keyClick(files, Qt::Key_Return);
    VerifyResultsView(fixture.window, 2);
    // "O.K." has the focus, so that Enter goes back (not "Matches").
    QCOMPARE(QApplication::focusWidget(), fixture.window.Results->CmdOK);
}

void FrmMainTest::okReturnsToBrowsingAndKeepsTheInfoLine() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("five.log"));
    QTest::mouseClick(fixture.window.Results->CmdOK, Qt::LeftButton);

    VerifyBrowseView(fixture.window);
    // The info line goes on naming the last log after "O.K.", instead of returning to the text
    // shown at the start.
    QCOMPARE(fixture.window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));
    QVERIFY(fixture.messages.shown.empty());
}

void FrmMainTest::aShorterResultLeavesNoStaleLabel() {
    Fixture fixture;
    fixture.Write(QStringLiteral("three.log"), kThreePlayerLog);
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();

    // The longer result comes first, so that the second one has a third row and a third column of
    // the header to take away.
    fixture.ClickFile(QStringLiteral("three.log"));
    VerifyResultsView(fixture.window, 3);
    QCOMPARE(fixture.window.Results->LblHrac[2]->text(), QStringLiteral(" 03.) Emil"));
    QTest::mouseClick(fixture.window.Results->CmdOK, Qt::LeftButton);
    VerifyBrowseView(fixture.window);

    fixture.ClickFile(QStringLiteral("five.log"));
    VerifyResultsView(fixture.window, 2);
    QCOMPARE(fixture.window.Results->LblHrac[0]->text(), QStringLiteral(" 01.) Alice"));
    // The header is built anew for two players; " 003 |" left over from the log before would fail
    // here even with the third row hidden.
    QCOMPARE(fixture.window.Results->LblIDs->text(),
             QStringLiteral(" 001 | 002 |     T       F  /  S"));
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
    // An empty file counts as a log without players, not as a file of another kind.
    QTest::newRow("empty file") << QByteArray() << Spoil::None
                                << QStringLiteral("No players found!") << info;
    // The empty first line is what makes this file no log; the line after it would be a valid one
    // by itself.
    QTest::newRow("not a log") << QByteArray("\r\nAlice entered the game\r\n") << Spoil::None
                               << QStringLiteral("It's NOT Kingpin log file or file is corrupted!")
                               << info;
    QTest::newRow("too many players")
        << TooManyPlayersLog() << Spoil::None
        << QStringLiteral("Too many players in log. Max. is 16!") << info;
    // Text is compared by its beginning, because the full message goes on with the path and the
    // reason.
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
    // The file is spoilt after the folder was listed, so the list still offers it and the click
    // meets something else than what was listed. It also has to go before a folder can take its
    // name.
    if (spoil != Spoil::None) QVERIFY(QFile::remove(fixture.PathOf(name)));
    if (spoil == Spoil::MakeFolder) QVERIFY(QDir(fixture.folder.path()).mkdir(name));
    fixture.ClickFile(name);

    // Exactly one message: a failed run must not add a hint about a match report.
    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    const ShownMessage& shown = fixture.messages.shown.front();
    // The second argument puts the text that came into the output, so a failure shows what the
    // window said instead.
    QVERIFY2(QString::fromStdString(shown.text).startsWith(text), shown.text.c_str());
    QCOMPARE(QString::fromStdString(shown.title), title);
    QVERIFY(shown.icon == MessageIcon::Information);
    // The message comes while the run is still going on, so the busy cursor is set. The next check
    // wants no override left over afterwards, or the window would keep showing a wait.
    QVERIFY(shown.busyCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    VerifyBrowseView(fixture.window);
    // No log has been shown yet in this window, so the failed run leaves the text of the start,
    // not a line for the file that failed.
    QCOMPARE(fixture.window.LblInfo->text(), kStartInfo);
}

void FrmMainTest::anUnlistedPlayerShowsTheCountsSoFar() {
    Fixture fixture;
    // Vinnie did not enter the game, and his line stands between two kills. The place matters: the
    // kill before it has to be counted and the one after it not.
    fixture.Write(QStringLiteral("unlisted.log"), Log({
                                                      "Alice entered the game",
                                                      "Bob entered the game",
                                                      "Bob was mortally wounded by Alice",
                                                      "Vinnie cratered.",
                                                      "Alice was minced by Bob",
                                                  }));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("unlisted.log"));

    // The run ended in a box, and "Vinnie cratered." is a death: the user hears of the match
    // report after the box.
    QCOMPARE(fixture.messages.shown.size(), std::size_t{2});
    const ShownMessage& shown = fixture.messages.shown.front();
    // The sink keeps the order of arrival, so the front is the box about the unlisted player and
    // the back the hint that follows it.
    QCOMPARE(shown.text, ostrel::UnlistedPlayerMessage());
    QCOMPARE(shown.title, std::string("Ostrel"));
    QVERIFY(shown.icon == MessageIcon::None);
    const ShownMessage& hint = fixture.messages.shown.back();
    QCOMPARE(hint.text, ostrel::MatchReportHint(ostrel::View::Results));
    QCOMPARE(hint.title, std::string("Info:"));
    QVERIFY(hint.icon == MessageIcon::Information);
    VerifyResultsView(fixture.window, 2);
    // Alice's frag comes before the line with Vinnie and counts: total 1, frags 1.
    QCOMPARE(fixture.window.Results->LblVysledek[0]->text(),
             QStringLiteral(" 000 | 001 |    001  001/000"));
    // Bob's kill of Alice stands after the line that ended the run, so his row stays all zeros. A
    // run that read on would give him one frag.
    QCOMPARE(fixture.window.Results->LblVysledek[1]->text(),
             QStringLiteral(" 000 | 000 |    000  000/000"));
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
    // The "O.K." button is hidden while browsing and cannot take the focus then, so its row opens
    // a log first.
    if (results) fixture.ClickFile(QStringLiteral("five.log"));
    FrmMain& window = fixture.window;
    QWidget* target =
        control == QStringLiteral("Files")    ? static_cast<QWidget*>(window.Browse->Files)
        : control == QStringLiteral("Dirs")   ? static_cast<QWidget*>(window.Browse->Dirs)
        : control == QStringLiteral("Drives") ? static_cast<QWidget*>(window.Browse->Drives)
                                              : static_cast<QWidget*>(window.Results->CmdOK);
    target->setFocus();
    // Another key has to leave the window open, which proves that it is Escape that closes it and
    // not a key press as such.
    QTest::keyClick(target, Qt::Key_A);
    QVERIFY(window.isVisible());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void FrmMainTest::sixteenPlayerRowsFitTheirLabels() {
    Fixture fixture;
    fixture.Write(QStringLiteral("sixteen.log"), SixteenPlayerLog());
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("sixteen.log"));
    FrmMain& window = fixture.window;
    VerifyResultsView(window, 16);
    // The first row is the widest of the kind: frags 101 against player 2, and 101 - 300 = -199 as
    // its total, one character longer than the others.
    QCOMPARE(window.Results->LblVysledek[0]->text(),
             QStringLiteral(" 000 | 101 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | "
                            "000 | 000 | 000 | 000 | 000 |    -199  101/300"));

    // The header and the score rows are measured together, as they share one layout. The name
    // labels are left out, since long names may be cut and then get a tooltip.
    std::vector<TableLabel*> table = {window.Results->LblIDs};
    table.insert(table.end(), window.Results->LblVysledek.begin(),
                 window.Results->LblVysledek.end());
    for (TableLabel* label : table) {
        // By text width: the whole text lies inside the label.
        const int textWidth = ostrel::WholePixelTextWidth(label->font(), label->text());
        QVERIFY2(textWidth <= label->width(),
                 qPrintable(QStringLiteral("%1 px for a %2 px label: %3")
                                .arg(textWidth)
                                .arg(label->width())
                                .arg(label->text())));
        // The label's own answer has to agree with the measurement, because the tooltip appears
        // when it says that the text does not fit.
        QVERIFY(label->TextFits());

        // By rendered pixels: the text ends where it ends with all the room it wants, inside
        // the label.
        TableLabel roomy(nullptr);
        // Font, palette and filled background are taken over so that both labels draw the same
        // pixels, and the width is the one thing that differs: 800 here against 533 for a score
        // label.
        roomy.setFont(label->font());
        roomy.setPalette(label->palette());
        roomy.setAutoFillBackground(true);
        roomy.setText(label->text());
        roomy.resize(800, label->height());
        const QColor back = BackgroundOf(label);
        const int end = InkEnd(Grab(&roomy), back);
        // A label that drew nothing gives -1 here and fails, so two empty pictures cannot pass as
        // equal in the last comparison.
        QVERIFY(end > label->width() / 2);
        QVERIFY2(end < label->width() - 1, qPrintable(QString::number(end)));
        // The text ends at the same pixel in both labels. If the real one cut it off, its last ink
        // would lie further left.
        QCOMPARE(InkEnd(Grab(label), back), end);
    }
}

void FrmMainTest::textsThatDoNotFitShowWholeInATooltip() {
    Fixture fixture;
    // A four-digit count makes the first row too wide.
    fixture.Write(QStringLiteral("wide.log"), SixteenPlayerLog(1000));
    // The name is written as markup on purpose, and it is long enough not to fit, so that it gets
    // a tooltip.
    fixture.Write(QStringLiteral("marked.log"),
                  Log({"<b>Vinnie</b> & the Longest Name in the Whole Town entered the game"}));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("wide.log"));
    FrmMain& window = fixture.window;
    VerifyResultsView(window, 16);

    // The tooltip is rich text, in which white-space:pre keeps the runs of blanks between the
    // columns. The text is inserted as it is, so a caller whose text has special characters passes
    // it escaped.
    const auto whole = [](const QString& text) {
        return QStringLiteral("<p style='white-space:pre'>") + text + QStringLiteral("</p>");
    };
    QVERIFY(!window.Results->LblVysledek[0]->TextFits());
    QCOMPARE(Hover(window.Results->LblVysledek[0]), whole(window.Results->LblVysledek[0]->text()));
    QVERIFY(window.Results->LblVysledek[1]->TextFits());
    // Player 2 has 102 frags and a row of three-digit counts, which fits, so hovering over it
    // brings up nothing. The header fits as well.
    QCOMPARE(Hover(window.Results->LblVysledek[1]), QString());
    QCOMPARE(Hover(window.Results->LblIDs), QString());
    // A name cut at the label's width.
    QVERIFY(!window.Results->LblHrac[15]->TextFits());
    QCOMPARE(Hover(window.Results->LblHrac[15]),
             whole(QStringLiteral(" 16.) Long Name Gangster No. 16 of Skidrow")));
    QToolTip::hideText();

    // A name is text, in the label and its tooltip, whatever it looks like.
    QTest::mouseClick(window.Results->CmdOK, Qt::LeftButton);
    fixture.ClickFile(QStringLiteral("marked.log"));
    // As plain text the label draws <b> as three characters instead of setting the name in bold.
    QCOMPARE(window.Results->LblHrac[0]->textFormat(), Qt::PlainText);
    // The tooltip is rich text, so there the same name needs its angle brackets and ampersand
    // escaped to be read as typed.
    QCOMPARE(Hover(window.Results->LblHrac[0]),
             whole(QStringLiteral(" 01.) &lt;b&gt;Vinnie&lt;/b&gt; &amp; the Longest Name in the "
                                  "Whole Town")));
    QToolTip::hideText();
}

void FrmMainTest::driveSelectorIsFlatInTheListColours() {
    Fixture fixture;
    DriveList* drives = fixture.window.Browse->Drives;
    const QColor back = ToColor(ostrel::kPalette.ColorListBack);
    const QColor text(255, 255, 192);
    // The current path is that of the second entry, so the closed selector shows "Logs of the
    // match", a text long enough for the colour check to find drawn pixels.
    drives->SetDrives({{QStringLiteral("/"), QStringLiteral("/")},
                       {fixture.folder.path(), QStringLiteral("Logs of the match")}},
                      fixture.folder.path());

    // The closed face, with and without the focus, inside its frame.
    for (const bool focused : {false, true}) {
        if (focused) {
            drives->setFocus();
        } else {
            fixture.window.Browse->Files->setFocus();
        }
        QCOMPARE(drives->hasFocus(), focused);
        const QImage face = Grab(drives);
        // The two outer pixels on each side are the frame and are left out. The check holds with
        // the focus too: exchanging text and background gives no third colour.
        VerifyTwoColours(face, 2, back, text);
        // The corners right inside the frame keep the list's background in both states, so the
        // mark of the focus stays two pixels clear of the frame. The point (4, 4) is already
        // inside it.
        QCOMPARE(face.pixelColor(2, 2), back);
        QCOMPARE(face.pixelColor(2, face.height() - 3), back);
        // With the focus the name is marked as a selected list entry is: inverted.
        QCOMPARE(face.pixelColor(4, 4), focused ? text : back);
    }

    // The drop-down list: every pixel inside its frame but the selected row, which is marked
    // as the lists mark theirs.
    bool opened = false;
    // The drop-down opens in a container of its own around the list, which is why T is the plain
    // QWidget and the list is taken from the selector. Capturing by reference is possible since
    // the test waits below until the popup was visited.
    WhenShown<QWidget>([&](QWidget* popup) {
        opened = true;
        QAbstractItemView* view = drives->view();
        const QRect current = view->visualRect(view->currentIndex());
        // The row's rectangle is in the coordinates of the list's viewport, while the picture
        // shows the whole popup, so it is moved into the popup's coordinates before it is skipped.
        const QRect inPopup(view->viewport()->mapTo(popup, current.topLeft()), current.size());
        VerifyTwoColours(Grab(popup), 2, back, text, inPopup);
        // Escape closes the open drop-down, not the window.
        QTest::keyClick(view, Qt::Key_Escape);
    });
    // This call returns while the list is open, unlike a menu or a dialog that is executed, so the
    // checks that follow have to wait.
    drives->showPopup();
    QTRY_VERIFY(opened);
    QTRY_VERIFY(!drives->view()->isVisible());
    // If the key went on to the window, Escape would close it, as it does from the closed
    // selector.
    QVERIFY(fixture.window.isVisible());
}

void FrmMainTest::foldersListOnlyWhatOpens() {
    Fixture fixture;
    QDir root(fixture.folder.path());
    // The folder "real" is the target of one link, a file that of another, and the third link
    // leads nowhere. QFile::link takes the target first and the name of the link second.
    QVERIFY(root.mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(fixture.PathOf(QStringLiteral("nowhere")),
                        fixture.PathOf(QStringLiteral("gone.log"))));
    QVERIFY(QFile::link(fixture.PathOf(QStringLiteral("real")),
                        fixture.PathOf(QStringLiteral("linked"))));
    fixture.Write(QStringLiteral("match.log"), "x");
    QVERIFY(QFile::link(fixture.PathOf(QStringLiteral("match.log")),
                        fixture.PathOf(QStringLiteral("folder-like"))));
    fixture.Browse();

    QStringList subfolders;
    DirList* dirs = fixture.window.Browse->Dirs;
    // The rows up to the current one are the folders above and the shown folder itself, so its
    // subfolders start one row below.
    for (int row = dirs->currentRow() + 1; row < dirs->count(); ++row) {
        subfolders.append(dirs->item(row)->text().trimmed());
    }
    // The link to a folder is offered as a folder. "folder-like" leads to a file and is missing
    // here, and without a log's or text's ending it is missing from the file list too.
    QCOMPARE(subfolders, (QStringList{"linked", "real"}));
    // The link to nothing is still a file of the pattern, which the analysis then reports.
    QStringList files = fixture.ListedFiles();
    files.sort();
    QCOMPARE(files, (QStringList{"gone.log", "match.log"}));
}

void FrmMainTest::fileNamesThatAreNotUtf8AreListedAndOpen() {
    Fixture fixture;
    // "café.log" in Latin-1, as a Windows disk may hold it.
    fixture.WriteBytesNamed("caf\xe9.log", kFiveLineLog);
    // The bytes FF and FE do not occur in UTF-8 at all. The ending is in capitals, so the pattern
    // has to match without regard to case even where the rest of the name cannot be decoded.
    fixture.WriteBytesNamed("\xff\xfe.TXT", kThreePlayerLog);
    fixture.Browse();
    QStringList listed = fixture.ListedFiles();
    listed.sort();
    // Each byte that cannot be decoded is shown as one U+FFFD, so "caf\xe9.log" has one of them
    // and the other name two.
    const QString cafe = QStringLiteral("caf\uFFFD.log");
    QCOMPARE(listed, (QStringList{cafe, QStringLiteral("\uFFFD\uFFFD.TXT")}));

    fixture.ClickFile(cafe);
    // No file on the disk has the displayed name, so the log can be opened only if the list kept
    // the name's bytes. A path built from the displayed text would end in the message about a file
    // that cannot be read.
    QVERIFY(fixture.messages.shown.empty());
    VerifyResultsView(fixture.window, 2);
    QCOMPARE(fixture.window.LblInfo->text(), ResultsInfo(cafe));

    QTest::mouseClick(fixture.window.Results->CmdOK, Qt::LeftButton);
    fixture.ClickFile(QStringLiteral("\uFFFD\uFFFD.TXT"));
    // Three rows prove that the second file was opened, not the first one again.
    VerifyResultsView(fixture.window, 3);

    // A folder of such a name opens too, and its logs with it.
    QTest::mouseClick(fixture.window.Results->CmdOK, Qt::LeftButton);
    // The folder's path is built as bytes and made with the system call, since QDir takes a
    // QString and could not name this folder. S_IRWXU lets its owner read, write and enter it.
    const QByteArray team = QFile::encodeName(fixture.folder.path()) + "/\xe9quipe";
    QVERIFY(::mkdir(team.constData(), S_IRWXU) == 0);
    fixture.WriteBytesNamed("\xe9quipe/five.log", kFiveLineLog);
    fixture.Browse();
    DirList* dirs = fixture.window.Browse->Dirs;
    const QList<QListWidgetItem*> found =
        dirs->findItems(QStringLiteral("\uFFFDquipe"), Qt::MatchEndsWith);
    QCOMPARE(found.size(), 1);
    dirs->setFocus();
    dirs->setCurrentItem(found.first());
    QTest::keyClick(dirs, Qt::Key_Return);
    // The comparison is made on the bytes. The displayed path has U+FFFD in the place of the byte
    // E9 and would not prove which folder is open.
    QCOMPARE(dirs->PathBytes(), team);
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("five.log")});
    fixture.ClickFile(QStringLiteral("five.log"));
    QVERIFY(fixture.messages.shown.empty());
    VerifyResultsView(fixture.window, 2);
}

void FrmMainTest::aHeldEnterStartsOneRun() {
    Fixture fixture;
    fixture.Write(QStringLiteral("chat.log"), Log({"Loading map: kpdm1"}));
    fixture.Browse();
    FileList* files = fixture.window.Browse->Files;
    files->setFocus();
    files->setCurrentItem(fixture.FileItem(QStringLiteral("chat.log")));
    // The event is built by hand because a key click from Qt Test is a fresh press, while here the
    // last argument has to mark it as a repeat of a key held down.
    const auto press = [files](bool repeated) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                      repeated);
        QApplication::sendEvent(files, &key);
    };
    press(false);
    // One press and five repeats must give one message. The recorder returns at once, so each
    // repeat arrives at the list again, as it would once a real box had closed.
    for (int i = 0; i < 5; ++i) press(true);
    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    // A fresh press starts a run again, so the repeats are told apart by their mark and the list
    // is not simply locked after the first run.
    press(false);
    QCOMPARE(fixture.messages.shown.size(), std::size_t{2});
    VerifyBrowseView(fixture.window);
}

void FrmMainTest::aHeldEnterDoesNotCloseAMessageBox() {
    ostrel::MessageBoxSink boxes(nullptr);
    bool stayed = false;
    // The work has to be arranged before ShowMessage, which does not return while the box is open.
    WhenShown<QMessageBox>([&stayed](QMessageBox* box) {
        // A key goes to the widget with the focus, most likely the box's button; the box itself
        // takes it when nothing in it has the focus.
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                           true);
        QApplication::sendEvent(target, &repeated);
        QKeyEvent released(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                           true);
        QApplication::sendEvent(target, &released);
        // This is noted before the fresh Enter below, which closes the box and lets ShowMessage
        // return. If the repeats had closed it, the value would be false.
        stayed = box->isVisible();
        QTest::keyClick(target, Qt::Key_Return);
    });
    boxes.ShowMessage("No players found!", "Info:", MessageIcon::Information);
    QVERIFY(stayed);
}

void FrmMainTest::theProgramAnswersHelpAndVersion_data() {
    // The four columns are the arguments, the exit code, the beginning of the standard output and
    // the whole standard error. An empty output column means that nothing may be printed there.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << QStringLiteral("Usage: ostrel [FILE | FOLDER]\n") << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("ostrel 0.1.1\n")
                             << QString();
    // Two paths are one too many. The program answers with exit code 2, prints the reason to the
    // standard error and keeps the standard output empty.
    QTest::newRow("usage error") << QStringList{"a.log", "b.log"} << 2 << QString()
                                 << QStringLiteral(
                                        "ostrel: expected at most one file or folder\n"
                                        "Try 'ostrel --help'.\n");
}

void FrmMainTest::theProgramAnswersHelpAndVersion() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess program;
    // No display at all: these answers need none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three variables gone, a program that connected to a display before it read its
    // arguments would fail to start instead of answering.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTREL_PROGRAM), args);
    // Waits at most ten seconds. A program that opened its window instead of answering would not
    // finish, and the test fails here.
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
    // The empty case is tested apart, because every text starts with the empty string and
    // startsWith would accept any output.
    QVERIFY2(out.isEmpty() ? stdoutText.isEmpty() : stdoutText.startsWith(out),
             qPrintable(stdoutText));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
}

void FrmMainTest::openPathBrowsesAFolderOrAnalysesAFile() {
    Fixture fixture;
    QDir root(fixture.folder.path());
    QVERIFY(root.mkdir(QStringLiteral("server")));
    fixture.Write(QStringLiteral("server/five.log"), kFiveLineLog);
    fixture.Write(QStringLiteral("server/other.log"), kThreePlayerLog);
    fixture.Write(QStringLiteral("match.dat"), kThreePlayerLog);
    FrmMain& window = fixture.window;

    // A folder is browsed, nothing analysed.
    window.OpenPath(QFile::encodeName(fixture.PathOf(QStringLiteral("server"))));
    VerifyBrowseView(window);
    QCOMPARE(window.Browse->Dirs->Path(), fixture.PathOf(QStringLiteral("server")));
    // The names are compared unsorted, so the order of the rows is checked here too.
    QCOMPARE(fixture.ListedFiles(), (QStringList{"five.log", "other.log"}));
    QCOMPARE(window.LblInfo->text(), kStartInfo);

    // A file is selected in its folder and analysed.
    window.OpenPath(QFile::encodeName(fixture.PathOf(QStringLiteral("server/five.log"))));
    // Two rows show that five.log was read and not the other file in the folder, which has three
    // players.
    VerifyResultsView(window, 2);
    QCOMPARE(window.Browse->Files->FileName(), QStringLiteral("five.log"));
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("five.log")));

    // Opened from the results view too, as after "O.K."; a file of another pattern is
    // analysed as named.
    window.OpenPath(QFile::encodeName(fixture.PathOf(QStringLiteral("match.dat"))));
    // match.dat does not match the list's pattern and so is not offered in it, but a path given by
    // name is analysed all the same.
    VerifyResultsView(window, 3);
    QCOMPARE(window.Browse->Dirs->Path(), fixture.folder.path());
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("match.dat")));

    // A file that is not there says so and leaves the browse view.
    QTest::mouseClick(window.Results->CmdOK, Qt::LeftButton);
    window.OpenPath(QFile::encodeName(fixture.PathOf(QStringLiteral("server/gone.log"))));
    // The folder of the missing file does exist, so it is opened although the file could not be
    // read, as the last check of this test shows.
    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(fixture.messages.shown.front().text)
                .startsWith(QStringLiteral("Cannot read the file")));
    VerifyBrowseView(window);
    QCOMPARE(window.Browse->Dirs->Path(), fixture.PathOf(QStringLiteral("server")));
}

void FrmMainTest::droppedFilesAndFoldersOpen() {
    Fixture fixture;
    QDir root(fixture.folder.path());
    QVERIFY(root.mkdir(QStringLiteral("drop")));
    fixture.Write(QStringLiteral("drop/five.log"), kFiveLineLog);
    fixture.WriteBytesNamed("drop/caf\xe9.log", kThreePlayerLog);
    FrmMain& window = fixture.window;

    // A drag has two steps, and a widget that does not accept the first gets no drop. The lambda
    // keeps to that and answers false without sending the drop. Both events are handled before it
    // returns, so the data may live on its stack.
    const auto drop = [&window](const QUrl& url) {
        QMimeData data;
        data.setUrls({url});
        const QPoint place(300, 200);
        QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return dropped.isAccepted();
    };
    // A web address is no local file and has to be refused when it enters the window, not after it
    // was dropped.
    QVERIFY(!drop(QUrl(QStringLiteral("https://example.org/qconsole.log"))));
    VerifyBrowseView(window);

    QVERIFY(drop(QUrl::fromLocalFile(fixture.PathOf(QStringLiteral("drop")))));
    VerifyBrowseView(window);
    QCOMPARE(window.Browse->Dirs->Path(), fixture.PathOf(QStringLiteral("drop")));

    QVERIFY(drop(QUrl::fromLocalFile(fixture.PathOf(QStringLiteral("drop/five.log")))));
    VerifyResultsView(window, 2);

    // A name that is not UTF-8 comes percent-encoded, bytes and all.
    const QUrl cafe = QUrl::fromEncoded(
        "file://" +
        QFile::encodeName(fixture.PathOf(QStringLiteral("drop"))).toPercentEncoding("/") +
        "/caf%E9.log");
    // The URL is put together from encoded bytes, since a path in a QString could not carry the
    // byte E9. The slashes are excepted from the encoding, or the path would be one single name.
    QVERIFY(drop(cafe));
    VerifyResultsView(window, 3);
    // The file is also selected in the list, where its name is displayed with U+FFFD for the byte
    // that cannot be decoded.
    QCOMPARE(window.Browse->Files->FileName(), QStringLiteral("caf\uFFFD.log"));
    QVERIFY(fixture.messages.shown.empty());
}

void FrmMainTest::ctrlCCopiesTheTableAsTheReportPrintsIt() {
    Fixture fixture;
    QVERIFY(QFile::copy(SourceFile("examples/six-players.log"),
                        fixture.PathOf(QStringLiteral("six.log"))));
    fixture.Browse();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text in the clipboard makes it visible that the first Ctrl+C changes nothing,
    // whatever the clipboard held before the test.
    clipboard->setText(QStringLiteral("before"));

    // Nothing to copy while browsing.
    QTest::keyClick(fixture.window.Browse->Files, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    fixture.ClickFile(QStringLiteral("six.log"));
    VerifyResultsView(fixture.window, 6);
    // The key goes to the button that has the focus in this view and must work as the window's
    // shortcut from there.
    QTest::keyClick(fixture.window.Results->CmdOK, Qt::Key_C, Qt::ControlModifier);
    // The expected text is the recorded output of the report program for the same example log, so
    // the window and that program cannot drift apart unnoticed.
    QCOMPARE(clipboard->text(),
             QString::fromUtf8(Contents(SourceFile("tests/e2e/six-players.stdout"))));
}

void FrmMainTest::theContextMenuOffersTheTableActionsOnlyOnResults() {
    Fixture fixture;
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    FrmMain& window = fixture.window;
    // The event is sent to one widget and passes to its parents until one of them handles it, so
    // the menu may come from the window even when the pointer is over a label.
    const auto send = [](QWidget* on) {
        const QPoint place = on->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, place, on->mapToGlobal(place));
        QApplication::sendEvent(on, &event);
    };
    // The menu runs an event loop of its own, so send returns after the menu has closed and the
    // list is complete by then. The list is shared with the timer, which could outlive this call
    // if no menu came.
    const auto rightClick = [&send](QWidget* on) {
        auto offered = std::make_shared<QStringList>();
        WhenShown<QMenu>([offered](QMenu* menu) {
            for (const QAction* action : menu->actions()) {
                // An entry without a shortcut ends in the bare separator. PortableText spells the
                // keys the same way under every system and language.
                offered->append(action->text() + QLatin1Char('|') +
                                action->shortcut().toString(QKeySequence::PortableText));
            }
            menu->close();
        });
        send(on);
        return *offered;
    };
    // While browsing no menu opens: the event goes back unhandled at once.
    send(window.LblInfo);
    send(window.Browse->Files);
    QVERIFY(!QApplication::activePopupWidget());

    fixture.ClickFile(QStringLiteral("five.log"));
    const QStringList expected = {
        QStringLiteral("Copy table|Ctrl+C"), QStringLiteral("Save table as\u2026|"),
        QStringLiteral("Match report\u2026|Ctrl+M"), QStringLiteral("Save match report\u2026|")};
    // The menu has to be the same over a score, over a name and over the window's empty ground.
    QCOMPARE(rightClick(window.Results->LblVysledek[1]), expected);
    QCOMPARE(rightClick(window.Results->LblHrac[0]), expected);
    QCOMPARE(rightClick(&window), expected);
    // Nothing of the menu stays drawn once it has closed.
    QCOMPARE(window.findChildren<QMenu*>().size(), 0);
}

void FrmMainTest::saveTableAsWritesTheChosenType_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QStringLiteral("Text (*.txt)") << QStringLiteral("table.txt")
                          << QStringLiteral("tests/e2e/six-players.stdout");
    QTest::newRow("CSV") << QStringLiteral("CSV (*.csv)") << QStringLiteral("table.csv")
                         << QStringLiteral("tests/e2e/six-players-csv.stdout");
    QTest::newRow("JSON") << QStringLiteral("JSON (*.json)") << QStringLiteral("table.json")
                          << QStringLiteral("tests/e2e/six-players-json.stdout");
    // An empty last column says that saving must fail: none of the folders on this path exists.
    QTest::newRow("into a missing folder")
        << QStringLiteral("Text (*.txt)") << QStringLiteral("no/such/folder/table.txt")
        << QString();
}

void FrmMainTest::saveTableAsWritesTheChosenType() {
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Fixture fixture;
    QVERIFY(QFile::copy(SourceFile("examples/six-players.log"),
                        fixture.PathOf(QStringLiteral("six.log"))));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("six.log"));
    FrmMain& window = fixture.window;
    const QString target = fixture.PathOf(name);

    // As a user does it: right click, "Save table as…", pick the type, name the file.
    QStringList offered;
    // The two waits are nested, as the menu opens first and its entry opens the dialog. References
    // to local variables are good here because the event sent below returns after both have
    // closed.
    WhenShown<QMenu>([&](QMenu* menu) {
        // The second entry is "Save table as…". value gives null when there is no such entry,
        // where an index would read past the end.
        QAction* save = menu->actions().value(1);
        QVERIFY(save != nullptr);
        // This wait has to be set up before the click, which may not return until the dialog has
        // closed.
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            offered = dialog->nameFilters();
            // The type is picked before the name is entered, as the dialog may adapt the name when
            // the filter changes.
            dialog->selectNameFilter(filter);
            ChooseFile(dialog, target);
            // accept is called through the meta-object system by its name, because QFileDialog
            // declares it protected.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
    });
    const QPoint place = window.Results->LblVysledek[0]->geometry().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, window.mapToGlobal(place));
    // Blocks until the menu and the dialog are done, so the file is on the disk, or the message
    // recorded, when the next line runs.
    QApplication::sendEvent(&window, &event);

    QCOMPARE(offered, (QStringList{"Text (*.txt)", "CSV (*.csv)", "JSON (*.json)"}));
    // The failure has to be told in exactly one message, and there is no file to compare, so the
    // test ends here.
    if (expected.isEmpty()) {
        QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(fixture.messages.shown.front().text)
                    .startsWith(QStringLiteral("Cannot save the table to ")));
        return;
    }
    QVERIFY(fixture.messages.shown.empty());
    const QByteArray saved = Contents(target);
    const QByteArray printed = Contents(SourceFile(expected.toUtf8().constData()));
    // Text and CSV do not mention where the log lies, so they must match the recorded output byte
    // for byte.
    if (!name.endsWith(QStringLiteral(".json"))) {
        QCOMPARE(saved, printed);
        return;
    }
    // ostrel-report names the file as given on its command line, the window by its path.
    QJsonObject savedJson = QJsonDocument::fromJson(saved).object();
    QJsonObject printedJson = QJsonDocument::fromJson(printed).object();
    // take returns the path and removes it from the object. With the entry removed on the other
    // side as well, the rest of both objects can be compared as a whole.
    QCOMPARE(savedJson.take(QStringLiteral("file")).toString(),
             fixture.PathOf(QStringLiteral("six.log")));
    printedJson.remove(QStringLiteral("file"));
    QCOMPARE(savedJson, printedJson);
    // With "file" taken out, the messages and the players are what is left; an additional key
    // would fail here. QJsonObject lists its keys in alphabetical order.
    QCOMPARE(savedJson.keys(), (QStringList{"messages", "players"}));
}

namespace {

// A server log with kills, as the match statistics read it.
const QByteArray kMatchLog = Log({
    "Loading map: kpdm1",
    "Alice entered the game",
    "Bob entered the game",
    "Bob was minced by Alice's rocket",
    "Alice bows to Bob's Tommygun",
    "Bob was minced by Alice's rocket",
});

// Takes the URLs the window hands to the desktop, so that no browser starts.
class UrlReceiver final : public QObject {
    Q_OBJECT

  public:
    // While the handler is set, a request to open a file URL calls Open on this object. Qt finds
    // the method by its name, so it has to be a slot.
    UrlReceiver() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // The handler has to be withdrawn before the object is gone, or the next file URL would be
    // handed to a destroyed receiver.
    ~UrlReceiver() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    UrlReceiver(const UrlReceiver&) = delete;
    UrlReceiver& operator=(const UrlReceiver&) = delete;

    QList<QUrl> urls;

  public slots:
    // Runs within the call that opens the URL, so a test can look at urls as soon as the key or
    // click returns.
    void Open(const QUrl& url) { urls.append(url); }
};

// The user's cache folder, moved into a temporary folder for one test.
class CacheFolder {
  public:
    // The old value is read while the members are set up, before the body overwrites the variable.
    // The object has to exist before the window asks for the cache folder, so tests make it first.
    CacheFolder() : old_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", dir.path().toUtf8());
    }
    // Puts the variable back before dir removes its folder. If it was not set before, it comes
    // back empty, which the XDG rules treat like unset.
    ~CacheFolder() { qputenv("XDG_CACHE_HOME", old_); }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    QTemporaryDir dir;

  private:
    QByteArray old_;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // For a file that was not written this gives empty bytes, and the check for the page's first
    // line then fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the log as match.log, opens it and expects its table. It fits logs with two players,
// whatever their lines are, and the fixed name is what the report's file name is built from.
void ShowMatchLog(Fixture& fixture, const QByteArray& log) {
    fixture.Write(QStringLiteral("match.log"), log);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("match.log"));
    VerifyResultsView(fixture.window, 2);
}

void VerifyReportOfMatchLog(const QByteArray& page) {
    // Looks for a few fixed pieces of the page instead of comparing it whole, so other parts of
    // the layout may change. Alice's cell and the map's name prove that the kills and the map were
    // read from the log.
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("<td class=name>Alice<td>"));
    QVERIFY(page.contains("<span class=map>kpdm1</span>"));
    // The page names the log without its folder.
    QVERIFY(page.contains("<span class=file>match.log</span>"));
}

}  // namespace

void FrmMainTest::matchReportOpensThePageFromTheCacheFolder() {
    // The cache folder and the receiver come before the fixture, so both are in place when the
    // window is built and stay until it is gone.
    const CacheFolder cache;
    const UrlReceiver desktop;
    Fixture fixture;
    ShowMatchLog(fixture, kMatchLog);
    // Opening the log may have changed what is active, and a shortcut reaches its action in the
    // active window alone.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    QTest::keyClick(fixture.window.LblInfo, Qt::Key_M, Qt::ControlModifier);

    QVERIFY(fixture.messages.shown.empty());
    // One key press opens one page, and the URL has already been taken down when the press
    // returns.
    QCOMPARE(desktop.urls.size(), 1);
    const QUrl url = desktop.urls.front();
    QVERIFY(url.isLocalFile());
    // The slash at the end matters: without it a neighbouring folder whose name merely begins the
    // same would pass too.
    QVERIFY2(url.toLocalFile().startsWith(cache.dir.path() + QLatin1Char('/')),
             qPrintable(url.toString()));
    // The page's name is the log's name without its ending plus "-match-report.html", so match.log
    // gives "match-match-report.html".
    QVERIFY(url.toLocalFile().endsWith(QStringLiteral("/match-match-report.html")));
    VerifyReportOfMatchLog(ReadAll(url.toLocalFile()));
    VerifyResultsView(fixture.window, 2);  // the window stays as it was
}

void FrmMainTest::saveMatchReportWritesWhereTheUserChooses() {
    const UrlReceiver desktop;
    Fixture fixture;
    ShowMatchLog(fixture, kMatchLog);
    const QString chosen = fixture.PathOf(QStringLiteral("chosen.html"));
    QString suggested;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        // The suggestion is read before ChooseFile replaces it. It has to be the report's usual
        // name in the log's own folder.
        suggested = dialog->selectedFiles().value(0);
        ChooseFile(dialog, chosen);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    // Returns once the dialog has closed, so the page is already written when it is read below.
    fixture.window.ActSaveMatchReport->trigger();

    QCOMPARE(suggested, fixture.PathOf(QStringLiteral("match-match-report.html")));
    VerifyReportOfMatchLog(ReadAll(chosen));
    QVERIFY(fixture.messages.shown.empty());
    // Saving writes the file and leaves it at that: no page is opened on the desktop.
    QVERIFY(desktop.urls.isEmpty());
}

void FrmMainTest::aLogWithoutMatchEventsHasNoMatchReport() {
    const CacheFolder cache;
    const UrlReceiver desktop;
    Fixture fixture;
    // The table counts these lines; the game prints kills with the weapon's suffix, so the
    // match statistics find none.
    ShowMatchLog(fixture, kFiveLineLog);
    // The action is enabled although this log has nothing to report, so the user gets an answer
    // instead of an entry that does nothing.
    fixture.window.ActMatchReport->trigger();

    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    const ShownMessage& shown = fixture.messages.shown.front();
    QCOMPARE(shown.text, std::string(ostrel::kNoMatchEvents));
    QCOMPARE(shown.title, std::string("Info:"));
    QVERIFY(shown.icon == MessageIcon::Information);
    QVERIFY(desktop.urls.isEmpty());
    // The message comes instead of a page: neither a file nor a subfolder may be left in the cache
    // folder.
    QVERIFY(QDir(cache.dir.path()).isEmpty());
}

namespace {

// More than 16 players for the table, who also kill each other on a map.
QByteArray TooManyPlayersWithKillsLog() {
    // Seventeen players enter before the first kill, so the table's limit is passed by the entries
    // alone. The map line and the kills with "'s rocket" are what the match statistics can read.
    QList<QByteArray> lines = {"Loading map: kpdm1"};
    for (int p = 1; p <= 17; ++p)
        lines.append("Gangster" + QByteArray::number(p) + " entered the game");
    // Alice kills and is killed before the line that lets her enter, so the log also has a player
    // who is named in a kill first.
    lines.append("Gangster2 was minced by Alice's rocket");
    lines.append("Alice was minced by Gangster2's rocket");
    lines.append("Alice entered the game");
    for (int k = 0; k < 3; ++k) lines.append("Gangster2 was minced by Gangster1's rocket");
    return Log(lines);
}

// Opens the context menu over the file of that name in Files and picks the entry with text;
// returns the entries offered, as "text|shortcut".
QStringList RightClickFile(Fixture& fixture, const QString& name, const QString& text) {
    // The name has to be in the list. The collected entries are shared with the timer and not held
    // by reference, since the timer could still be running if no menu opened.
    auto offered = std::make_shared<QStringList>();
    WhenShown<QMenu>([offered, text](QMenu* menu) {
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            offered->append(action->text() + QLatin1Char('|') +
                            action->shortcut().toString(QKeySequence::PortableText));
            // The text is compared whole, with its final "…", so "Match report…" does not also
            // pick "Save match report…".
            if (action->text() == text) chosen = action;
        }
        // When the entry is not offered, the menu is closed so that the test goes on, and the
        // entries returned show what was there instead.
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    });
    FileList* files = fixture.window.Browse->Files;
    QListWidgetItem* item = fixture.FileItem(name);
    // The item's place is in viewport coordinates, so the event is sent to the viewport with its
    // position on the screen worked out from there.
    const QPoint place = files->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, files->viewport()->mapToGlobal(place));
    QApplication::sendEvent(files->viewport(), &event);
    return *offered;
}

}  // namespace

void FrmMainTest::theMatchesButtonCoversNothingAndOpensTheReport() {
    const CacheFolder cache;
    const UrlReceiver desktop;
    Fixture fixture;
    // The example has six players and match lines, so it serves both parts: the button's place
    // beside a filled table and the page it opens.
    QVERIFY(QFile::copy(SourceFile("examples/six-players.log"),
                        fixture.PathOf(QStringLiteral("six.log"))));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("six.log"));
    FrmMain& window = fixture.window;
    QPushButton* matches = window.Results->CmdMatches;
    QVERIFY(matches->isVisible());
    QCOMPARE(matches->text(), QStringLiteral("Matches"));
    QCOMPARE(matches->font(), window.Results->CmdOK->font());
    QCOMPARE(matches->size(), window.Results->CmdOK->size());
    // Its text fits where the style draws a button's contents.
    QStyleOptionButton option;
    // Takes over the button's size, font and state, from which the style works out how much room
    // is left inside the border.
    option.initFrom(matches);
    const int inside =
        matches->style()->subElementRect(QStyle::SE_PushButtonContents, &option, matches).width();
    const int textWidth = QFontMetrics(matches->font()).horizontalAdvance(matches->text());
    QVERIFY2(textWidth <= inside, qPrintable(QStringLiteral("%1 > %2").arg(textWidth).arg(inside)));
    // It covers no control of either view, and no picture, even with all 16 rows shown.
    std::vector<QWidget*> others = {window.Results->CmdOK,   window.Results->LblSipkaDolu,
                                    window.Results->LblText, window.Results->LblText2,
                                    window.Results->LblIDs,  window.LblInfo,
                                    window.ImgKPmotiv,       window.ImgTolmar,
                                    window.Browse->Drives,   window.Browse->Dirs,
                                    window.Browse->Files};
    // The rows that this log leaves empty are compared as well. A hidden label keeps its position,
    // so the check covers a table of 16 players without needing such a log.
    for (std::size_t r = 0; r < window.Results->LblHrac.size(); ++r) {
        others.push_back(window.Results->LblHrac[r]);
        others.push_back(window.Results->LblVysledek[r]);
    }
    // The controls do not all have the same parent, and a widget's own position counts from its
    // parent. Mapped to the window, the rectangles can be compared.
    const QRect place(matches->mapTo(&window, QPoint(0, 0)), matches->size());
    for (QWidget* other : others) {
        const QRect otherPlace(other->mapTo(&window, QPoint(0, 0)), other->size());
        QVERIFY2(!place.intersects(otherPlace), other->metaObject()->className());
    }

    QTest::mouseClick(matches, Qt::LeftButton);
    QVERIFY(fixture.messages.shown.empty());
    QCOMPARE(desktop.urls.size(), 1);
    QVERIFY(desktop.urls.front().toLocalFile().endsWith(QStringLiteral("/six-match-report.html")));
    VerifyResultsView(window, 6);

    // A log without matches answers with an "Info:" box, and the window stays.
    QTest::mouseClick(window.Results->CmdOK, Qt::LeftButton);
    fixture.Write(QStringLiteral("five.log"), kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("five.log"));
    // The same button is used for another log after a return to browsing, so it has to report the
    // log shown now and not the one before.
    QTest::mouseClick(matches, Qt::LeftButton);
    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    QCOMPARE(fixture.messages.shown.front().text, std::string(ostrel::kNoMatchEvents));
    QCOMPARE(fixture.messages.shown.front().title, std::string("Info:"));
    // Still the one URL from the first log: the second click answered with the box alone.
    QCOMPARE(desktop.urls.size(), 1);
    VerifyResultsView(window, 2);
}

void FrmMainTest::aLogWithTooManyPlayersOpensItsReportWhileBrowsing() {
    const CacheFolder cache;
    const UrlReceiver desktop;
    Fixture fixture;
    // The first log is too large for the table, the second is not. The pair shows that both kinds
    // get a report while browsing.
    fixture.Write(QStringLiteral("server.log"), TooManyPlayersWithKillsLog());
    fixture.Write(QStringLiteral("other.log"), kMatchLog);
    fixture.Browse();
    FrmMain& window = fixture.window;

    // Ctrl+M with no file selected does nothing.
    QTest::keyClick(window.Browse->Files, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(desktop.urls.isEmpty());
    QVERIFY(fixture.messages.shown.empty());

    // The table's message as it was, then the word that a report exists and how to open it;
    // the window stays exactly as it was.
    fixture.ClickFile(QStringLiteral("server.log"));
    // First the reason why there is no table, then the hint. The hint's text depends on the view,
    // here the one for browsing.
    QCOMPARE(fixture.messages.shown.size(), std::size_t{2});
    QCOMPARE(fixture.messages.shown[0].text, std::string("Too many players in log. Max. is 16!"));
    QCOMPARE(fixture.messages.shown[1].text, ostrel::MatchReportHint(ostrel::View::Browse));
    QCOMPARE(fixture.messages.shown[1].title, std::string("Info:"));
    VerifyBrowseView(window);
    QCOMPARE(window.LblInfo->text(), kStartInfo);

    // The click left server.log selected although its table could not be shown, and Ctrl+M takes
    // the selected file.
    QTest::keyClick(window.Browse->Files, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(desktop.urls.size(), 1);
    QVERIFY(
        desktop.urls.back().toLocalFile().endsWith(QStringLiteral("/server-match-report.html")));
    const QByteArray page = ReadAll(desktop.urls.back().toLocalFile());
    // Gangster1 makes three kills in this log, so he belongs in the report, which has no limit of
    // 16 players for this log.
    QVERIFY(page.contains("<td class=name>Gangster1<td>"));
    VerifyBrowseView(window);

    // The menu acts on the file under the pointer, which it selects without a run.
    const QStringList offered =
        RightClickFile(fixture, QStringLiteral("other.log"), QStringLiteral("Match report…"));
    // Two entries and no more: the table's actions are missing, as there is no table to copy or
    // save.
    QCOMPARE(offered, (QStringList{QStringLiteral("Match report…|Ctrl+M"),
                                   QStringLiteral("Save match report…|")}));
    QCOMPARE(desktop.urls.size(), 2);
    QVERIFY(desktop.urls.back().toLocalFile().endsWith(QStringLiteral("/other-match-report.html")));
    QCOMPARE(window.Browse->Files->FileName(), QStringLiteral("other.log"));
    // The count has not moved since the first click, so choosing the entry ran no analysis for the
    // table.
    QCOMPARE(fixture.messages.shown.size(), std::size_t{2});
    VerifyBrowseView(window);

    const QString chosen = fixture.PathOf(QStringLiteral("chosen.html"));
    // The wait for the dialog is set up before the menu opens. It passes over the menu, which is
    // no QFileDialog, and acts when the dialog follows.
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        ChooseFile(dialog, chosen);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    RightClickFile(fixture, QStringLiteral("server.log"), QStringLiteral("Save match report…"));
    QVERIFY(ReadAll(chosen).contains("<span class=file>server.log</span>"));
    QCOMPARE(fixture.messages.shown.size(), std::size_t{2});
}

void FrmMainTest::f5AnalysesTheShownLogAgain() {
    Fixture fixture;
    fixture.Write(QStringLiteral("live.log"), kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("live.log"));
    FrmMain& window = fixture.window;
    VerifyResultsView(window, 2);

    // The game goes on writing: F5 shows the log as it is now.
    fixture.Write(QStringLiteral("live.log"), kThreePlayerLog);
    // Three rows where there were two, under the same file name: the key read the file again
    // instead of repainting the old counts.
    QTest::keyClick(window.Results->CmdOK, Qt::Key_F5);
    VerifyResultsView(window, 3);
    QCOMPARE(window.Results->LblHrac[2]->text(), QStringLiteral(" 03.) Emil"));
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("live.log")));
    QVERIFY(fixture.messages.shown.empty());

    // Read again as too long for the table: its message, and back to browsing as "O.K." goes.
    fixture.Write(QStringLiteral("live.log"), TooManyPlayersLog());
    QTest::keyClick(window.Results->CmdOK, Qt::Key_F5);
    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    QCOMPARE(fixture.messages.shown[0].text, std::string("Too many players in log. Max. is 16!"));
    VerifyBrowseView(window);
    // A table was shown for this log before, so its info line stays. In a window without an
    // earlier result the failed run would leave the text of the start.
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("live.log")));
}

void FrmMainTest::f5ReadsTheFolderAgain() {
    Fixture fixture;
    fixture.Write(QStringLiteral("b.log"), kFiveLineLog);
    fixture.Browse();
    FrmMain& window = fixture.window;
    // A file is selected without being run, so the test can see whether reading the folder again
    // keeps it.
    window.Browse->Files->setCurrentItem(fixture.FileItem(QStringLiteral("b.log")));

    fixture.Write(QStringLiteral("a.log"), kFiveLineLog);
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("new folder")));
    // The list does not follow the disk by itself: the new file is missing until F5 is pressed.
    QCOMPARE(fixture.ListedFiles(), QStringList{QStringLiteral("b.log")});
    QTest::keyClick(window.Browse->Dirs, Qt::Key_F5);
    // The new file is put in its place before b.log and not at the end, although it was written
    // later.
    QCOMPARE(fixture.ListedFiles(),
             (QStringList{QStringLiteral("a.log"), QStringLiteral("b.log")}));
    QCOMPARE(window.Browse->Dirs->findItems(QStringLiteral("new folder"), Qt::MatchEndsWith).size(),
             1);
    // The selection stays, and F5 starts no run.
    QCOMPARE(window.Browse->Files->FileName(), QStringLiteral("b.log"));
    VerifyBrowseView(window);
    QVERIFY(fixture.messages.shown.empty());

    // Opening the shown folder again lists it afresh too.
    fixture.Write(QStringLiteral("c.log"), kFiveLineLog);
    window.OpenPath(QFile::encodeName(fixture.folder.path()));
    // a.log, b.log and c.log. The path is that of the folder already shown, so the call must not
    // be skipped as having nothing to do.
    QCOMPARE(fixture.ListedFiles().size(), 3);

    // The folder removed: F5 goes up to the nearest folder that is still there.
    QVERIFY(QDir(fixture.PathOf(QStringLiteral("new folder"))).mkdir(QStringLiteral("inner")));
    // The shown folder lies two levels down, and both levels are removed next, so F5 has to climb
    // past a parent that is missing as well.
    fixture.Browse(fixture.PathOf(QStringLiteral("new folder/inner")));
    QVERIFY(QDir(fixture.PathOf(QStringLiteral("new folder"))).removeRecursively());
    QTest::keyClick(window.Browse->Files, Qt::Key_F5);
    QCOMPARE(window.Browse->Dirs->Path(), fixture.folder.path());
    QCOMPARE(fixture.ListedFiles().size(), 3);
}

namespace {

QByteArray Gzipped(const QByteArray& text) {
    // Compresses the whole text into one gzip file in memory, so that the tests need no compressed
    // samples on the disk.
    return QByteArray::fromStdString(ostrel::testing::Gzip(text.toStdString()));
}

}  // namespace

void FrmMainTest::aGzipLogOpensAsItsText() {
    // The file list shows logs and texts only: a rotated log, compressed, named as a log.
    const UrlReceiver desktop;
    Fixture fixture;
    // The file is called match.log like a plain one, so it has to be recognised as gzip by its
    // contents. Its name gives no sign.
    ShowMatchLog(fixture, Gzipped(kMatchLog));
    QVERIFY(fixture.messages.shown.empty());
    QCOMPARE(fixture.window.Results->LblHrac[0]->text(), QStringLiteral(" 01.) Alice"));
    QCOMPARE(fixture.window.Results->LblHrac[1]->text(), QStringLiteral(" 02.) Bob"));

    // The match report reads it the same way.
    const QString chosen = fixture.PathOf(QStringLiteral("chosen.html"));
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        ChooseFile(dialog, chosen);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    // The report reads the file anew, so it has to unpack it as well, not just the run that filled
    // the table.
    fixture.window.ActSaveMatchReport->trigger();
    VerifyReportOfMatchLog(ReadAll(chosen));
    QVERIFY(fixture.messages.shown.empty());
}

void FrmMainTest::aBrokenGzipLogOrAFifoShowsItsMessage_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("reason");

    const QByteArray packed = Gzipped(kFiveLineLog);
    QByteArray damaged = packed;
    // One byte in the middle is changed while the length stays. XOR with a value other than zero
    // cannot give the same byte back, so the damage is certain for whatever byte stands there.
    damaged[packed.size() / 2] = static_cast<char>(damaged[packed.size() / 2] ^ 0x55);
    // A gzip file ends in a checksum and the length, four bytes each. Without the last four the
    // length is missing, while the packed data before it is whole.
    QTest::newRow("cut gzip") << packed.left(packed.size() - 4) << false
                              << QStringLiteral("it is not a complete gzip file.");
    QTest::newRow("damaged gzip") << damaged << false
                                  << QStringLiteral("it is a damaged gzip file.");
    // The contents are not used in this row, as the path becomes a FIFO instead of a file.
    QTest::newRow("fifo") << QByteArray() << true << QStringLiteral("it is not a regular file.");
}

void FrmMainTest::aBrokenGzipLogOrAFifoShowsItsMessage() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, fifo);
    QFETCH(QString, reason);

    Fixture fixture;
    const QString name = QStringLiteral("match.log");
    if (fifo) {
        // A plain open of a FIFO for reading waits until somebody writes, and nobody does here.
        // The test therefore ends only if the program looks at the kind of file without such a
        // wait.
        QCOMPARE(::mkfifo(QFile::encodeName(fixture.PathOf(name)).constData(), 0600), 0);
    } else {
        fixture.Write(name, contents);
    }
    fixture.Browse();
    fixture.ClickFile(name);

    QCOMPARE(fixture.messages.shown.size(), std::size_t{1});
    const ShownMessage& shown = fixture.messages.shown.front();
    // The message is compared whole: the full path in quotes and then the reason, so the three
    // cases have to be told apart from one another.
    QCOMPARE(QString::fromStdString(shown.text), QStringLiteral("Cannot read the file \"") +
                                                     fixture.PathOf(name) + QStringLiteral("\": ") +
                                                     reason);
    QCOMPARE(QString::fromStdString(shown.title), QStringLiteral("Info:"));
    QVERIFY(shown.icon == MessageIcon::Information);
    VerifyBrowseView(fixture.window);
    QCOMPARE(fixture.window.LblInfo->text(), kStartInfo);
}

namespace {

// Whether the info line's text fits its label, in the label's font.
bool InfoLineFits(const FrmMain& window) {
    // The width is measured in the label's current font, and a text exactly as wide as the label
    // still counts as fitting.
    return window.LblInfo->fontMetrics().horizontalAdvance(window.LblInfo->text()) <=
           window.LblInfo->width();
}

}  // namespace

void FrmMainTest::aServerLogKeepsItsTableAndPointsToItsMatchReport() {
    const QString real =
        QStringLiteral(OSTREL_SOURCE_DIR "/../shared/testdata/kingpin-logs/bloodmoney.log");
    // The test needs a log that lies outside the project folder; without it the test is reported
    // as skipped and not as failed.
    if (!QFile::exists(real)) QSKIP("the real logs are not beside the project");
    const CacheFolder cache;
    const UrlReceiver desktop;
    Fixture fixture;
    QVERIFY(QFile::copy(real, fixture.PathOf(QStringLiteral("bloodmoney.log"))));
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("bloodmoney.log"));
    FrmMain& window = fixture.window;

    // The table its rules give, the server's prefix in the names, and the line that says why.
    VerifyResultsView(window, 16);
    QVERIFY(window.Results->LblHrac[0]->text().contains(QStringLiteral("[ ")));
    // For a server log the note takes the place of the legend. The expected line comes from the
    // same function as the window's, so the check is that the note was chosen and the name passed
    // without its path.
    QCOMPARE(window.LblInfo->text(), QString::fromStdString(ostrel::ResultsInfoLine(
                                         "bloodmoney.log", ostrel::ServerLogNote())));
    QVERIFY(InfoLineFits(window));
    // The line fits and the name was not shortened, so there is nothing for a tooltip to add.
    QCOMPARE(Hover(window.LblInfo), QString());
    QVERIFY(fixture.messages.shown.empty());

    // Its match report, as the line says.
    QTest::keyClick(window.LblInfo, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(desktop.urls.size(), 1);
    QVERIFY(ReadAll(desktop.urls.front().toLocalFile()).contains("<span class=map>kpdm2</span>"));

    // Browsing, the legend again; a log of the game's own lines keeps the legend.
    QTest::mouseClick(window.Results->CmdOK, Qt::LeftButton);
    // The note belongs to the table and goes with it, while the file's name stays on the line.
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("bloodmoney.log")));
    fixture.Write(QStringLiteral("client.log"), kMatchLog);
    fixture.Browse();
    fixture.ClickFile(QStringLiteral("client.log"));
    // This log has kills with the weapon's suffix too, but its lines have no server prefix, so the
    // legend stays.
    QCOMPARE(window.LblInfo->text(), ResultsInfo(QStringLiteral("client.log")));
}

void FrmMainTest::aLongFileNameIsShortenedOnTheInfoLine() {
    Fixture fixture;
    // Sixty x and the ending make the name too wide for the line, and the letter U+010D checks
    // that shortening works on characters and not on bytes.
    const QString name =
        QStringLiteral("Kolo\u010D a Skidrow ") + QString(60, QLatin1Char('x')) + ".log";
    fixture.Write(name, kFiveLineLog);
    fixture.Browse();
    fixture.ClickFile(name);
    FrmMain& window = fixture.window;
    VerifyResultsView(window, 2);

    // As much of the name as fits, then "…"; the legend and the version stay whole.
    const QString shown = window.LblInfo->text();
    QVERIFY2(InfoLineFits(window), qPrintable(shown));
    // The beginning of the name survives up to the row of x. Together with the next check, which
    // wants an x right before "…", it shows that the cut falls within that row and at the end of
    // the name, not in its middle.
    QVERIFY2(shown.startsWith(QStringLiteral("FILE: Kolo\u010D a Skidrow xxx")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("x\u2026    LEGEND: T = total, F = frags, S = "
                                           "suicides     BUILD: ") +
                            kVersion),
             qPrintable(shown));
    QVERIFY(shown.endsWith(kVersion));
    // The whole name, as text, in the label's tooltip.
    QCOMPARE(Hover(window.LblInfo),
             QStringLiteral("<p style='white-space:pre'>") + name + QStringLiteral("</p>"));

    // Browsing too, while the file is selected.
    QTest::mouseClick(window.Results->CmdOK, Qt::LeftButton);
    // The line is written again when the view changes, so the name has to be shortened there a
    // second time.
    QVERIFY(window.LblInfo->text().contains(QStringLiteral("x\u2026    LEGEND")));
    QVERIFY(InfoLineFits(window));
}

// Creates the application object and runs the tests of the class. The file included after it is
// made by moc and holds the meta-object code of the Q_OBJECT classes defined here; since they are
// in no header, nothing else would supply it.
QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
