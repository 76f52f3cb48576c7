#include "window/main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QWindow>
#include <limits>

#include "scan/run/scanner.h"
#include "scan/run/texts.h"
#include "window/appearance.h"
#include "window/desktop_services.h"
#include "window/drawn_icon.h"
#include "window/layout.h"
#include "window/picture_button.h"
#include "window/pictures.h"
#include "window/qt_text.h"
#include "window/results_box/results_box.h"
#include "window/window_commands.h"

namespace quarnel {
namespace {

template <typename Widget>
Widget* place(Widget* widget, const char* name, layout::Twips twips) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(layout::toPixels(twips));
    return widget;
}

// The background goes on the role the widget fills itself with: Window for labels and the
// group, Button for option buttons.
void setColours(QWidget* widget, QRgb background, QRgb text) {
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, QRgb text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

// The design first, then the squares title bars and task bars ask for at 100% to 400%.
QIcon appIcon() {
    return drawnIcon(paintAppIcon, {kAppIconDesignSize, QSize(16, 16), QSize(24, 24), QSize(32, 32),
                                    QSize(48, 48), QSize(64, 64), QSize(128, 128)});
}

}  // namespace

Main::Main(DesktopServices& desktop, FileSlots& fileSlots, std::chrono::milliseconds pumpInterval,
           QWidget* parent)
    : QMainWindow(parent), desktop_(desktop) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(toQString(texts::kAppTitle));
    setWindowIcon(appIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    buildMenus();
    buildControls();
    controls_.window = this;
    surface_ = std::make_unique<MainSurface>(controls_, desktop_, pumpInterval);
    scanner_ = std::make_unique<Scanner>(*surface_, fileSlots);
    surface_->setResultsKeeper([this] { return scanner_->foundMails().shareText(); });
    surface_->setResultsSoFar([this] { return scanner_->foundMails().text(); });
    connect(controls_.bnScan, &QAbstractButton::clicked, this, &Main::onScanClicked);
    setFocusOrder();
    bindEscapeToScanButton();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    controls_.txtFileScan->setFocus();
}

Main::~Main() {
    controls_.txtDisplayBox->setResults({});
}

// The title bar and the task bar take their icons at the sizes of the window's screen; on
// another screen they may want others, which the drawn icon answers once it is set anew.
bool Main::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::ScreenChangeInternal && windowHandle())
        windowHandle()->setIcon(windowIcon());
    return handled;
}

void Main::buildMenus() {
    QMenu* option = menuBar()->addMenu(QStringLiteral("Option"));
    option->setObjectName(QStringLiteral("mnuOption"));
    QAction* copy = option->addAction(QStringLiteral("Copy to Clipboard"));
    copy->setObjectName(QStringLiteral("mnuOptionCopy"));
    connect(copy, &QAction::triggered, this,
            [this] { copyResults(desktop_, this, *controls_.txtDisplayBox); });

    QMenu* about = menuBar()->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    QAction* aboutSoft = about->addAction(toQString(texts::kAppTitle));
    aboutSoft->setObjectName(QStringLiteral("mnuAboutSoft"));
    connect(aboutSoft, &QAction::triggered, this, [this] { showAbout(desktop_, this); });
}

// Created back to front: the labels and the picture first, since they lie beneath every
// other control, then the rest in their stacking order.
void Main::buildControls() {
    auto* client = new QWidget(this);
    client->setFixedSize(layout::toPixels(layout::kClientWidth, layout::kClientHeight));
    client->setAutoFillBackground(true);
    QPalette clientPalette = client->palette();
    clientPalette.setColor(QPalette::Window, appearance::highlightColour(clientPalette));
    client->setPalette(clientPalette);
    client->setFont(appearance::controlFont(layout::kControlPoints));
    setCentralWidget(client);

    image1_ = place(new PictureButton(drawnIcon(paintBrowseButton, {kBrowseButtonSize}),
                                      kBrowseButtonSize, QStringLiteral("Browse"), client),
                    "Image1", layout::kImage1);
    connect(image1_, &QAbstractButton::clicked, this,
            [this] { pickSourceFile(desktop_, this, *controls_.txtFileScan); });

    controls_.status = place(new QLabel(client), "status", layout::kStatus);
    controls_.status->setAlignment(Qt::AlignCenter);
    controls_.status->setFont(appearance::controlFont(layout::kStatusPoints));
    setColours(controls_.status, appearance::kWhite, appearance::kBlack);

    label1_ = place(
        new QLabel(QStringLiteral("Select a file from which you want to extract email addresses"),
                   client),
        "Label1", layout::kLabel1);
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1_->setWordWrap(true);
    setTextColour(label1_, appearance::kWhite);
    // It overlaps the top of the picture; clicks there belong to the picture.
    label1_->setAttribute(Qt::WA_TransparentForMouseEvents);

    buildSeparatorGroup();

    controls_.txtDisplayBox =
        place(new ResultsBox(client), "txtDisplayBox", layout::kTxtDisplayBox);

    controls_.bnScan = place(new QPushButton(toQString(texts::kInitialCaption), client), "bnScan",
                             layout::kBnScan);
    controls_.bnScan->setAutoDefault(false);
    controls_.bnScan->setDefault(false);
    QPalette buttonPalette = controls_.bnScan->palette();
    buttonPalette.setColor(QPalette::Button, appearance::kWhite);
    controls_.bnScan->setPalette(buttonPalette);

    controls_.txtFileScan = place(new QLineEdit(client), "txtFileScan", layout::kTxtFileScan);
    controls_.txtFileScan->setFont(appearance::controlFont(layout::kSourceFieldPoints));
    controls_.txtFileScan->setMaxLength(std::numeric_limits<int>::max());

    controls_.prMailCtr = place(new QProgressBar(client), "prMailCtr", layout::kPrMailCtr);
    controls_.prMailCtr->setRange(0, 100);
    controls_.prMailCtr->setValue(0);
    controls_.prMailCtr->setTextVisible(false);
    controls_.prMailCtr->hide();
}

// Kept, hidden, with "Comma" chosen for good: the scan reads its choice at every start.
void Main::buildSeparatorGroup() {
    frame1_ = place(new QGroupBox(QStringLiteral("Mail Separator"), centralWidget()), "Frame1",
                    layout::kFrame1);
    setColours(frame1_, appearance::kSeparatorBlue, appearance::kWhite);

    mailSepOpLBr_ = place(new QRadioButton(QStringLiteral("Line break"), frame1_), "mailSepOpLBr",
                          layout::kMailSepOpLBr);
    setColours(mailSepOpLBr_, appearance::kSeparatorBlue, appearance::kOptionText);
    mailSepOpLBr_->hide();

    controls_.mailSepOpComma = place(new QRadioButton(QStringLiteral("Comma"), frame1_),
                                     "mailSepOpComma", layout::kMailSepOpComma);
    setColours(controls_.mailSepOpComma, appearance::kInactiveBorder, appearance::kOptionText);
    controls_.mailSepOpComma->setChecked(true);

    frame1_->hide();
}

void Main::setFocusOrder() {
    setTabOrder(controls_.txtFileScan, controls_.bnScan);
    setTabOrder(controls_.bnScan, controls_.mailSepOpComma);
    setTabOrder(controls_.mailSepOpComma, mailSepOpLBr_);
    setTabOrder(mailSepOpLBr_, controls_.txtDisplayBox);
}

// Esc presses the scan button from wherever the focus is. A window-wide shortcut is matched
// before the focused widget sees the key, so not even the results box can keep it.
void Main::bindEscapeToScanButton() {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    escape->setAutoRepeat(false);  // one press, one click: a held key must not flip runs
    connect(escape, &QShortcut::activated, controls_.bnScan, &QAbstractButton::click);
}

void Main::onScanClicked() {
    {
        const MainSurface::HeldWrites held(*surface_);
        scanner_->startStop();
    }
    surface_->showPendingWrites();
    if (closeWhenIdle_ && !scanner_->running()) close();
}

// Closing in the middle of a run would pull the widgets from under it: ask it to stop, as
// the scan button would, and close once it has unwound (onScanClicked).
void Main::closeEvent(QCloseEvent* event) {
    if (!scanner_->running()) {
        event->accept();
        return;
    }
    event->ignore();
    closeWhenIdle_ = true;
    if (surface_->runState() == texts::kStateStart) scanner_->startStop();
}

}  // namespace quarnel
