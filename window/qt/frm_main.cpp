// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/frm_main.h"

#include <QAction>
#include <QApplication>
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

#include "window/qt/browse_panel.h"
#include "window/qt/colors.h"
#include "window/qt/command_actions.h"
#include "window/qt/dialogs.h"
#include "window/qt/file_list.h"
#include "window/qt/key_press.h"
#include "window/qt/qt_text.h"
#include "window/qt/results_view.h"
#include "window/qt/window_fonts.h"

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
    session_ = std::make_unique<WindowSession>(*this, *Browse, Browse->Reader());

    connect(Browse, &BrowsePanel::FileClicked, this, [this] { session_->RunSelectedFile(); });
    connect(Results->CmdOK, &QPushButton::clicked, this, [this] { session_->Ok(); });
    connect(Results->CmdMatches, &QPushButton::clicked, this,
            [this] { session_->Do(Command::MatchReport); });
    commands_ = new CommandActions(this, [this](Command command) { session_->Do(command); });
    ActMatchReport = commands_->Of(Command::MatchReport);
    ActSaveMatchReport = commands_->Of(Command::SaveMatchReport);
    ActRefresh = commands_->Of(Command::Refresh);
    setAcceptDrops(true);

    // Key preview: every key pressed in a control passes Form_KeyDown first.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Out of line: the session's type is complete here.
FrmMain::~FrmMain() = default;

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
    const View view = session_->ShownView();
    // Browsing, the menu is about the file under the pointer, which it selects (without a run).
    if (view == View::Browse) {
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
    menu.addActions(commands_->MenuActions(view));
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
    const QByteArray absolute =
        path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    session_->OpenPath(absolute.toStdString());
}

void FrmMain::Form_Initialize() {
    SetBackground(this, ToColor(kPalette.ColorFormBack));
}

void FrmMain::Form_Load() {
    session_->Start();
    Browse->SetListColors();
}

// Returns true when the key was handled here and goes no further.
bool FrmMain::Form_KeyDown(const QKeyEvent& event) {
    if (!ClosesWindow(KeyPressOf(event))) return false;
    close();
    return true;
}

void FrmMain::ShowBrowseView() {
    Browse->show();
    Results->hide();
    commands_->SetView(View::Browse);
}

void FrmMain::ShowResultsView(const ResultsTable& table) {
    Browse->hide();
    Results->ShowTable(table);
    Results->show();
    // "O.K." takes the focus the file list had, not "Matches": Enter goes back, as it always did.
    Results->CmdOK->setFocus();
    commands_->SetView(View::Results);
}

void FrmMain::ShowInfoLine(const InfoLine& line) {
    LblInfo->setText(FromUtf8(line.text));
    LblInfo->setToolTip(line.tip.empty() ? QString() : OneLineTip(FromUtf8(line.tip)));
}

int FrmMain::InfoLineWidth(std::string_view text) const {
    return LblInfo->fontMetrics().horizontalAdvance(FromUtf8(text));
}

std::optional<SaveAnswer> FrmMain::AskSavePath(const SaveQuestion& question) {
    return ostrel::AskSavePath(this, question);
}

std::string FrmMain::PageFolder() {
    return CachedPagesFolder();
}

bool FrmMain::OpenPage(const std::string& path) {
    return OpenPageInBrowser(path);
}

void FrmMain::CopyToClipboard(const std::string& text) {
    CopyTextToClipboard(text);
}

void FrmMain::SetBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace ostrel
