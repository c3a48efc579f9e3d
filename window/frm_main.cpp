#include "window/frm_main.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QUrl>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "report/report_output.h"
#include "results/palette.h"
#include "results/results_table.h"
#include "window/colors.h"
#include "window/dir_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/match_report.h"
#include "window/table_label.h"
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

template <typename Label = QLabel>
Label* NewLabel(QWidget* parent, const QRect& geometry, const QFont& font, const QColor& text) {
    auto* label = new Label(parent);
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

// Passes the run's messages on to the user and keeps their texts for the saved table.
class KeptMessages final : public MessageSink {
  public:
    KeptMessages(MessageSink& user, std::vector<std::string>& kept) : user_(user), kept_(kept) {
        kept_.clear();
    }
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        kept_.emplace_back(text);
        user_.ShowMessage(text, title, icon);
    }

  private:
    MessageSink& user_;
    std::vector<std::string>& kept_;
};

// The types "Save table as..." offers, each written by the matching output of ostrel-report.
struct SavedType {
    const char* filter;
    const char* suffix;
    ReportFormat format;
};
constexpr std::array<SavedType, 3> kSavedTypes = {{
    {"Text (*.txt)", "txt", ReportFormat::Text},
    {"CSV (*.csv)", "csv", ReportFormat::Csv},
    {"JSON (*.json)", "json", ReportFormat::Json},
}};

bool IsFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The local path of a dropped URL, bytes as the file system names them: a name that is not
// valid UTF-8 comes percent-encoded and would not survive decoding to text.
QByteArray LocalPathOf(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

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

    Dirs->SetPath(QDir::currentPath());
    Drives->SetDrives(UserDrives(), Dirs->Path());
    CreateResultsActions();
    setAcceptDrops(true);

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
    LblIDs = NewLabel<TableLabel>(this, {152, 7, 533, 17}, fonts.Window, kPaleYellow);
    SetBackground(LblIDs, QColor(64, 64, 0));

    for (int r = 0; r < kPlayerLimit; ++r) {
        const int y = 32 + kRowStep * r;
        const auto row = static_cast<std::size_t>(r);
        LblHrac[row] = NewLabel<TableLabel>(this, {16, y, 130, 17}, fonts.List, kPaleYellow);
        SetBackground(LblHrac[row], QColor(0, 0, 64));
        LblVysledek[row] = NewLabel<TableLabel>(this, {152, y, 533, 17}, fonts.Window, kPaleYellow);
        SetBackground(LblVysledek[row], r % 2 == 0 ? QColor(0, 128, 128) : QColor(0, 64, 64));
    }

    LblInfo = NewLabel(this, {16, 418, 601, 17}, fonts.Window, kWhite);
    LblInfo->setTextFormat(Qt::PlainText);  // it shows a file name
    LblInfo->show();
}

void FrmMain::CreateResultsActions() {
    AddResultsAction(QStringLiteral("Copy table"), QKeySequence::Copy, &FrmMain::CopyTable);
    AddResultsAction(QStringLiteral("Save table as\u2026"), {}, &FrmMain::SaveTableAs);
    ActMatchReport =
        AddResultsAction(QStringLiteral("Match report\u2026"), QKeySequence(Qt::CTRL | Qt::Key_M),
                         &FrmMain::MatchReport_Click);
    ActSaveMatchReport = AddResultsAction(QStringLiteral("Save match report\u2026"), {},
                                          &FrmMain::SaveMatchReport_Click);
}

// An action of the results view: on its context menu, by shortcut while the view is shown.
QAction* FrmMain::AddResultsAction(const QString& text, const QKeySequence& shortcut,
                                   void (FrmMain::*handler)()) {
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    resultsActions_.append(action);
    return action;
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
    // An open drop-down takes its own keys: Escape closes it, not the window.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool inPopup = widget != nullptr && widget->window()->windowType() == Qt::Popup;
    if (event->type() == QEvent::KeyPress && !inPopup &&
        Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    if (!CmdOK->isVisible()) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.addActions(resultsActions_);
    menu.exec(event->globalPos());
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    OpenPath(LocalPathOf(urls.first()));
}

void FrmMain::OpenPath(const QByteArray& path) {
    // A log dropped on the results view is opened as if "O.K." had been pressed first.
    if (CmdOK->isVisible()) CmdOK_Click();
    const QByteArray absolute =
        path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    if (IsFolder(absolute)) {
        if (Dirs->SetPath(QFile::decodeName(absolute))) Drives->SelectDriveOf(Dirs->Path());
        return;
    }
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : absolute.left(slash);
    const QByteArray name = absolute.mid(slash + 1);
    if (Dirs->SetPath(QFile::decodeName(folder))) {
        Drives->SelectDriveOf(Dirs->Path());
        // Listed afresh: the file may be newer than the list.
        Files->SetPath(Dirs->Path());
        if (Files->Select(name)) {
            Files_Click();
            return;
        }
    }
    // Not in the list (another name pattern, or a folder that cannot be listed): analysed as
    // named.
    Analyze(absolute, QString::fromUtf8(name));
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
    const QByteArray name = Files->FileBytes();
    if (name.isEmpty()) return;
    // Always joined with a separator, also at the root: "//name" names the same file.
    Analyze(QFile::encodeName(Dirs->Path()) + '/' + name, Files->FileName());
}

void FrmMain::Analyze(const QByteArray& path, const QString& fileName) {
    analysedPath_ = path.toStdString();
    KeptMessages messages(*messages_, runMessages_);
    {
        const BusyCursor busy;
        AnalyzeLog(analysedPath_, record_, messages);
    }
    if (!HasResults(record_)) return;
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
    SetResultsShown(true);
}

void FrmMain::SetResultsShown(bool shown) {
    for (QAction* action : resultsActions_) action->setEnabled(shown);
}

// The table as ostrel-report prints it.
void FrmMain::CopyTable() {
    QGuiApplication::clipboard()->setText(FromUtf8(FormatText(record_)));
}

void FrmMain::SaveTableAs() {
    QFileDialog dialog(this, QStringLiteral("Save table as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const SavedType& type : kSavedTypes) filters.append(QLatin1String(type.filter));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(kSavedTypes[0].suffix));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& f) {
        const auto index = static_cast<std::size_t>(filters.indexOf(f));
        if (index < kSavedTypes.size()) {
            dialog.setDefaultSuffix(QLatin1String(kSavedTypes[index].suffix));
        }
    });
    dialog.setDirectory(Dirs->Path());
    // Without a suffix: the dialog adds the one of the type chosen.
    dialog.selectFile(QFileInfo(QFile::decodeName(analysedPath_.c_str())).completeBaseName() +
                      QStringLiteral("-table"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    const auto index = static_cast<std::size_t>(filters.indexOf(dialog.selectedNameFilter()));
    const ReportFormat format =
        index < kSavedTypes.size() ? kSavedTypes[index].format : ReportFormat::Text;
    const std::string table = FormatTable(format, record_, analysedPath_, runMessages_);
    QSaveFile file(dialog.selectedFiles().first());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(table.data(), static_cast<qint64>(table.size())) !=
            static_cast<qint64>(table.size()) ||
        !file.commit()) {
        const std::string problem = "Cannot save the table to " + file.fileName().toStdString() +
                                    ": " + file.errorString().toStdString();
        messages_->ShowMessage(problem, {}, MessageIcon::Information);
    }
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
    SetResultsShown(false);
}

// The page of the log just analysed, scored afresh as matches. It names the file without its
// folder, so a page passed on tells nothing of the user's folders.
std::optional<std::string> FrmMain::MatchReportPage() {
    const BusyCursor busy;
    const std::string_view path = analysedPath_;
    return BuildMatchReport(analysedPath_, path.substr(path.rfind('/') + 1), *messages_);
}

bool FrmMain::WriteMatchReportOrSay(const std::string& page, const QString& path) {
    QString error;
    if (WriteMatchReport(page, path, error)) return true;
    messages_->ShowMessage(("Cannot save the match report to " + path + ": " + error).toStdString(),
                           {}, MessageIcon::Information);
    return false;
}

void FrmMain::MatchReport_Click() {
    const std::optional<std::string> page = MatchReportPage();
    if (!page) return;
    const QString path = CachedMatchReportPath(QFile::decodeName(analysedPath_.c_str()));
    if (!WriteMatchReportOrSay(*page, path)) return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        messages_->ShowMessage(
            ("No web browser opened the match report; it is saved as " + path).toStdString(), {},
            MessageIcon::Information);
    }
}

void FrmMain::SaveMatchReport_Click() {
    const std::optional<std::string> page = MatchReportPage();
    if (!page) return;
    const QString log = QFile::decodeName(analysedPath_.c_str());
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save match report"),
                                     QFileInfo(log).dir().filePath(MatchReportFileName(log)),
                                     QStringLiteral("Web pages (*.html *.htm)"));
    if (!path.isEmpty()) WriteMatchReportOrSay(*page, path);
}

}  // namespace ostrel
