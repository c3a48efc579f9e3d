#include "window/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "results/palette.h"
#include "results/results_table.h"
#include "window/colors.h"
#include "window/dir_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/match_report.h"
#include "window/window_fonts.h"

namespace ostrel {
namespace {

constexpr int kClientWidth = 699;
constexpr int kClientHeight = 448;
constexpr int kRowStep = 24;

const QColor kWhite(255, 255, 255);

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString VersionText() {
    return FromUtf8(kVersionText);
}

// The info line of the results view, also kept after going back to browsing.
QString ResultsInfoLine(const QString& fileName) {
    return QStringLiteral("FILE: ") + fileName +
           QStringLiteral("    LEGEND: T = total, F = frags, S = suicides    ") +
           QStringLiteral(" BUILD: ") + VersionText();
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Colours of the three lists: pale yellow on the list background, the selection inverted.
void SetListColors(QWidget* list) {
    const QColor back = ToColor(kPalette.ColorListBack);
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        palette.setColor(role, back);
    }
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::Highlight}) {
        palette.setColor(role, kPaleYellow);
    }
    palette.setColor(QPalette::HighlightedText, back);
    list->setPalette(palette);
}

QLabel* NewLabel(QWidget* parent, const QRect& geometry, const QFont& font, const QColor& text) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(label, text);
    label->hide();
    return label;
}

QLabel* NewPicture(QWidget* parent, const QRect& geometry, const QString& resource) {
    auto* picture = new QLabel(parent);
    picture->setGeometry(geometry);
    picture->setPixmap(QPixmap(resource));
    return picture;
}

QIcon WindowIcon() {
    QIcon icon;
    for (const char* size : {"18", "32", "64", "256"}) {
        icon.addFile(QStringLiteral(":/images/icon-%1.png").arg(QLatin1String(size)));
    }
    return icon;
}

// The analysis reads the whole file before it answers; the cursor says so meanwhile.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

FrmMain::FrmMain(QWidget* parent)
    // A fixed frame with a caption and a close box only.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Ostrel 4 KINGPIN"));
    setWindowIcon(WindowIcon());
    setFixedSize(kClientWidth, kClientHeight);
    setFont(LoadWindowFonts().Window);
    CreateControls();
    Form_Initialize();

    connect(Drives, &DriveList::Change, this, &FrmMain::Drives_Change);
    connect(Dirs, &DirList::Change, this, &FrmMain::Dirs_Change);
    connect(Files, &FileList::Click, this, &FrmMain::Files_Click);
    connect(CmdOK, &QPushButton::clicked, this, &FrmMain::CmdOK_Click);
    connect(ActMatchReport, &QAction::triggered, this, &FrmMain::MatchReport_Click);
    connect(ActSaveMatchReport, &QAction::triggered, this, &FrmMain::SaveMatchReport_Click);

    Dirs->SetPath(QDir::currentPath());
    Drives->SetDrives(UserDrives(), Dirs->Path());

    // Key preview: every key pressed in a control passes Form_KeyDown first.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void FrmMain::CreateControls() {
    const WindowFonts& fonts = LoadWindowFonts();

    // Created first, so that the lists and the results labels are drawn over them.
    ImgKPmotiv = NewPicture(this, {468, 132, 228, 311}, QStringLiteral(":/images/kpmotiv.png"));
    ImgTolmar = NewPicture(this, {528, 8, 160, 60}, QStringLiteral(":/images/tolmar.png"));

    Drives = new DriveList(this);
    Drives->setGeometry(32, 32, 249, 22);
    Dirs = new DirList(this);
    Dirs->setGeometry(32, 64, 249, 326);
    Files = new FileList(this);
    Files->setGeometry(288, 32, 193, 356);
    Files->setFont(fonts.List);
    for (QWidget* list : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs),
                          static_cast<QWidget*>(Files)}) {
        SetListColors(list);
    }

    CmdOK = new QPushButton(QStringLiteral("O.K."), this);
    CmdOK->setGeometry(624, 416, 57, 25);
    CmdOK->setFont(fonts.Button);
    CmdOK->hide();

    LblSipkaDolu = NewLabel(this, {16, 8, 17, 17}, fonts.Arrow, kPaleYellow);
    LblSipkaDolu->setText(fonts.ArrowText);
    LblText = NewLabel(this, {32, 8, 17, 17}, fonts.Window, kPaleYellow);
    LblText->setText(QStringLiteral("ID "));
    LblText2 = NewLabel(this, {112, 8, 33, 17}, fonts.Window, kPaleYellow);
    LblText2->setText(QStringLiteral("ID ->"));
    LblText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblIDs = NewLabel(this, {152, 7, 533, 17}, fonts.Window, kPaleYellow);
    SetBackground(LblIDs, QColor(64, 64, 0));

    for (int r = 0; r < kPlayerLimit; ++r) {
        const int y = 32 + kRowStep * r;
        const auto row = static_cast<std::size_t>(r);
        LblHrac[row] = NewLabel(this, {16, y, 130, 17}, fonts.List, kPaleYellow);
        SetBackground(LblHrac[row], QColor(0, 0, 64));
        LblVysledek[row] = NewLabel(this, {152, y, 533, 17}, fonts.Window, kPaleYellow);
        SetBackground(LblVysledek[row], r % 2 == 0 ? QColor(0, 128, 128) : QColor(0, 64, 64));
    }

    LblInfo = NewLabel(this, {16, 418, 601, 17}, fonts.Window, kWhite);
    LblInfo->show();

    // Actions draw nothing; they work only while the results view is shown.
    ActMatchReport = new QAction(QStringLiteral("Match report…"), this);
    ActMatchReport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ActSaveMatchReport = new QAction(QStringLiteral("Save match report…"), this);
    for (QAction* action : {ActMatchReport, ActSaveMatchReport}) {
        action->setEnabled(false);
        addAction(action);
    }
}

void FrmMain::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        if (const QScreen* screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        Form_Load();
    }
    QWidget::showEvent(event);
}

void FrmMain::keyPressEvent(QKeyEvent* event) {
    if (!Form_KeyDown(event->key())) QWidget::keyPressEvent(event);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    if (!ActMatchReport->isEnabled()) return;
    QMenu menu(this);
    menu.addAction(ActMatchReport);
    menu.addAction(ActSaveMatchReport);
    menu.exec(event->globalPos());
}

void FrmMain::Form_Initialize() {
    SetBackground(this, ToColor(kPalette.ColorFormBack));
}

void FrmMain::Form_Load() {
    LblInfo->setText(QStringLiteral("Select LOG file (example: qconsole.log)   ") +
                     QStringLiteral(" BUILD: ") + VersionText());
    for (QWidget* list : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs),
                          static_cast<QWidget*>(Files)}) {
        SetListColors(list);
    }
}

// Returns true when the key was handled here and goes no further.
bool FrmMain::Form_KeyDown(int keyCode) {
    if (keyCode != Qt::Key_Escape) return false;
    close();
    return true;
}

void FrmMain::Drives_Change() {
    // A drive that is not ready leaves the folder as it was, without a message.
    Dirs->SetPath(Drives->Path());
}

void FrmMain::Dirs_Change() {
    Files->SetPath(Dirs->Path());
}

void FrmMain::Files_Click() {
    const QString fileName = Files->FileName();
    if (fileName.isEmpty()) return;
    // Always joined with a separator, also at the root: "//name" names the same file.
    const QString path = Dirs->Path() + QLatin1Char('/') + fileName;
    {
        const BusyCursor busy;
        AnalyzeLog(QFile::encodeName(path).toStdString(), record_, *messages_);
    }
    if (!HasResults(record_)) return;
    logPath_ = path;
    ShowResults(fileName);
}

void FrmMain::ShowResults(const QString& fileName) {
    const ResultsTable table = BuildResultsTable(record_);
    const auto players = static_cast<std::size_t>(record_.PlayerCount);

    Drives->hide();
    Dirs->hide();
    Files->hide();
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblInfo->setText(ResultsInfoLine(fileName));
    CmdOK->show();
    LblSipkaDolu->show();
    for (std::size_t r = 0; r < players; ++r) {
        LblHrac[r]->show();
        LblHrac[r]->setText(FromUtf8(table.PlayerLabels[r].text));
        SetTextColor(LblHrac[r], ToColor(table.TextColor));
        SetBackground(LblHrac[r], ToColor(table.PlayerLabels[r].background));
    }
    LblIDs->show();
    LblText->show();
    LblText2->show();
    SetTextColor(LblIDs, ToColor(table.TextColor));
    LblIDs->setText(FromUtf8(table.ColumnHeader));
    for (std::size_t r = 0; r < players; ++r) {
        LblVysledek[r]->show();
        SetBackground(LblVysledek[r], ToColor(table.ScoreRows[r].background));
        LblVysledek[r]->setText(FromUtf8(table.ScoreRows[r].text));
    }
    ActMatchReport->setEnabled(true);
    ActSaveMatchReport->setEnabled(true);
}

void FrmMain::CmdOK_Click() {
    Drives->show();
    Dirs->show();
    Files->show();
    if (HasResults(record_)) {
        for (std::size_t r = 0; r < static_cast<std::size_t>(record_.PlayerCount); ++r) {
            LblHrac[r]->hide();
            LblVysledek[r]->hide();
        }
    }
    LblIDs->hide();
    LblText->hide();
    LblText2->hide();
    CmdOK->hide();
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblInfo->setText(ResultsInfoLine(Files->FileName()));
    LblSipkaDolu->hide();
    ActMatchReport->setEnabled(false);
    ActSaveMatchReport->setEnabled(false);
}

// The page of the log just analysed, scored afresh as matches; it names the file without its
// folder, so a shared page tells nothing of the user's folders.
std::optional<std::string> FrmMain::MatchReportPage() {
    const BusyCursor busy;
    return BuildMatchReport(logPath_, QFileInfo(logPath_).fileName(), *messages_);
}

bool FrmMain::WriteMatchReportOrSay(const std::string& page, const QString& path) {
    QString error;
    if (WriteMatchReport(page, path, error)) return true;
    messages_->ShowMessage(("Cannot write the match report " + path + ": " + error).toStdString(),
                           {}, MessageIcon::None);
    return false;
}

void FrmMain::MatchReport_Click() {
    const std::optional<std::string> page = MatchReportPage();
    if (!page) return;
    const QString path = CachedMatchReportPath(logPath_);
    if (!WriteMatchReportOrSay(*page, path)) return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        messages_->ShowMessage(
            ("No web browser opened the match report; it is saved as " + path).toStdString(), {},
            MessageIcon::None);
    }
}

void FrmMain::SaveMatchReport_Click() {
    const std::optional<std::string> page = MatchReportPage();
    if (!page) return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save match report"),
        QFileInfo(logPath_).dir().filePath(MatchReportFileName(logPath_)),
        QStringLiteral("Web pages (*.html *.htm)"));
    if (!path.isEmpty()) WriteMatchReportOrSay(*page, path);
}

}  // namespace ostrel
