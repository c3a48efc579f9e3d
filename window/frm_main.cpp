// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/frm_main.h"

#include <sys/stat.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "analysis/analyze.h"
#include "results/results_table.h"
#include "window/browse_panel.h"
#include "window/busy_cursor.h"
#include "window/colors.h"
#include "window/dir_list.h"
#include "window/file_list.h"
#include "window/key_press.h"
#include "window/logic/match_report.h"
#include "window/logic/window_rules.h"
#include "window/logic/window_texts.h"
#include "window/qt_text.h"
#include "window/results_view.h"
#include "window/window_fonts.h"

namespace ostrel {
namespace {

QLabel* NewPicture(QWidget* parent, ControlRect geometry, const QString& resource) {
    auto* picture = new QLabel(parent);
    picture->setGeometry(ToRect(geometry));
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

bool IsFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The local path of a dropped URL, bytes as the file system names it: a name that is not
// valid UTF-8 comes percent-encoded and would not survive decoding to text.
QByteArray LocalPathOf(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

}  // namespace

FrmMain::FrmMain(QWidget* parent)
    // A fixed frame with a caption and a close box only.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(FromUtf8(kCaption));
    setWindowIcon(WindowIcon());
    setFixedSize(kWindowWidth, kWindowHeight);
    setFont(LoadWindowFonts().Window);
    CreateControls();
    Form_Initialize();

    connect(Browse, &BrowsePanel::FileClicked, this, &FrmMain::Files_Click);
    connect(Results->CmdOK, &QPushButton::clicked, this, &FrmMain::CmdOK_Click);

    export_ = new ResultsExport(
        this, log_, [this] { return Browse->Dirs->Path(); },
        [this] {
            return MatchReportLog(view_, log_.path, Browse->Dirs->PathBytes().toStdString(),
                                  Browse->Files->FileBytes().toStdString());
        });
    export_->SetMessageSink(*messages_);
    ActMatchReport = export_->ActMatchReport;
    ActSaveMatchReport = export_->ActSaveMatchReport;
    connect(Results->CmdMatches, &QPushButton::clicked, ActMatchReport, &QAction::trigger);

    ActRefresh = new QAction(this);
    ActRefresh->setShortcut(ShortcutOf(CommandOf(Command::Refresh).key));
    ActRefresh->setShortcutContext(Qt::WindowShortcut);
    ActRefresh->setAutoRepeat(false);
    connect(ActRefresh, &QAction::triggered, this, &FrmMain::Refresh);
    addAction(ActRefresh);
    setAcceptDrops(true);

    // Key preview: every key pressed in a control passes Form_KeyDown first.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void FrmMain::CreateControls() {
    // Created first, so that the lists and the results labels are drawn over them.
    ImgKPmotiv = NewPicture(this, kImgKPmotivRect, QStringLiteral(":/images/kpmotiv.png"));
    ImgTolmar = NewPicture(this, kImgTolmarRect, QStringLiteral(":/images/tolmar.png"));

    Browse = new BrowsePanel(this);
    Results = new ResultsView(this);

    LblInfo = new QLabel(this);
    LblInfo->setGeometry(ToRect(kLblInfoRect));
    LblInfo->setFont(LoadWindowFonts().Window);
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblInfo->setTextFormat(Qt::PlainText);  // it shows a file name
    SetTextColor(LblInfo, ToColor(kInfoTextColor));
}

void FrmMain::SetMessageSink(MessageSink& messages) {
    messages_ = &messages;
    export_->SetMessageSink(messages);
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
    if (!Form_KeyDown(*event)) QWidget::keyPressEvent(event);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    // An open drop-down takes its own keys: Escape closes it, not the window.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool inPopup = widget != nullptr && widget->window()->windowType() == Qt::Popup;
    if (event->type() == QEvent::KeyPress && !inPopup &&
        Form_KeyDown(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    // Browsing, the menu is about the file under the pointer, which it selects (without a run).
    if (view_ == View::Browse) {
        FileList* files = Browse->Files;
        QListWidgetItem* item =
            files->isVisible() ? files->itemAt(files->viewport()->mapFromGlobal(event->globalPos()))
                               : nullptr;
        if (item == nullptr) {
            event->ignore();
            return;
        }
        files->setCurrentItem(item);
    }
    QMenu menu(this);
    menu.addActions(export_->MenuActions(view_));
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
    if (view_ == View::Results) CmdOK_Click();
    const QByteArray absolute =
        path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    if (IsFolder(absolute)) {
        Browse->OpenFolder(QFile::decodeName(absolute));
        return;
    }
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : absolute.left(slash);
    const QByteArray name = absolute.mid(slash + 1);
    // Opening lists the folder afresh: the file may be newer than the list.
    if (Browse->OpenFolder(QFile::decodeName(folder))) {
        if (Browse->Files->Select(name)) {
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
    LblInfo->setText(FromUtf8(StartInfoLine()));
    Browse->SetListColors();
}

// Returns true when the key was handled here and goes no further.
bool FrmMain::Form_KeyDown(const QKeyEvent& event) {
    if (!ClosesWindow(KeyPressOf(event))) return false;
    close();
    return true;
}

void FrmMain::Files_Click() {
    const QByteArray name = Browse->Files->FileBytes();
    if (name.isEmpty()) return;
    Analyze(QByteArray::fromStdString(
                AnalysisPath(Browse->Dirs->PathBytes().toStdString(), name.toStdString())),
            Browse->Files->FileName());
}

void FrmMain::Analyze(const QByteArray& path, const QString& fileName) {
    log_.path = path.toStdString();
    KeptMessages messages(*messages_, log_.messages);
    {
        const BusyCursor busy;
        AnalyzeLog(log_.path, log_.record, messages);
    }
    const View view = ViewAfterRun(log_.record);
    if (view == View::Results) {
        ShowResults(fileName);
    } else if (view_ == View::Results) {
        CmdOK_Click();  // the log shown, read again, has no table any more
    }
    const BusyCursor busy;
    TellOfMatchReport(log_.path, log_.messages.size(), view, *messages_);
}

void FrmMain::ShowResults(const QString& fileName) {
    Browse->hide();
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblInfo->setText(FromUtf8(ResultsInfoLine(fileName.toStdString())));
    Results->ShowTable(BuildResultsTable(log_.record));
    Results->show();
    // "O.K." takes the focus the file list had, not "Matches": Enter goes back, as it always did.
    Results->CmdOK->setFocus();
    view_ = View::Results;
    shownFileName_ = fileName;
    export_->SetView(view_);
}

void FrmMain::CmdOK_Click() {
    Browse->show();
    Results->hide();
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblInfo->setText(FromUtf8(ResultsInfoLine(Browse->Files->FileName().toStdString())));
    view_ = View::Browse;
    export_->SetView(view_);
}

void FrmMain::Refresh() {
    if (view_ == View::Results) {
        Analyze(QByteArray::fromStdString(log_.path), shownFileName_);
    } else {
        Browse->Refresh();
    }
}

}  // namespace ostrel
