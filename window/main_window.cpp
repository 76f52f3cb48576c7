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
#include <limits>

#include "scan/texts.h"
#include "window/appearance.h"
#include "window/desktop_services.h"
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

}  // namespace

Main::Main(DesktopServices& desktop, std::chrono::milliseconds pumpInterval, QWidget* parent)
    : QMainWindow(parent), desktop_(desktop) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(toQString(texts::kAppTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(paintAppIcon())));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    buildMenus();
    buildControls();
    surface_ =
        std::make_unique<MainSurface>(SurfaceControls{this, txtFileScan_, mailSepOpComma_, bnScan_,
                                                      status_, prMailCtr_, txtDisplayBox_},
                                      desktop_, pumpInterval);
    connect(bnScan_, &QAbstractButton::clicked, this, &Main::onScanClicked);
    setFocusOrder();
    bindEscapeToScanButton();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    txtFileScan_->setFocus();
}

Main::~Main() = default;

void Main::buildMenus() {
    QMenu* option = menuBar()->addMenu(QStringLiteral("Option"));
    option->setObjectName(QStringLiteral("mnuOption"));
    QAction* copy = option->addAction(QStringLiteral("Copy to Clipboard"));
    copy->setObjectName(QStringLiteral("mnuOptionCopy"));
    connect(copy, &QAction::triggered, this,
            [this] { copyResults(desktop_, this, *txtDisplayBox_); });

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

    image1_ = place(new PictureButton(QPixmap::fromImage(paintBrowseButton()),
                                      QStringLiteral("Browse"), client),
                    "Image1", layout::kImage1);
    connect(image1_, &QAbstractButton::clicked, this,
            [this] { pickSourceFile(desktop_, this, *txtFileScan_); });

    status_ = place(new QLabel(client), "status", layout::kStatus);
    status_->setAlignment(Qt::AlignCenter);
    status_->setFont(appearance::controlFont(layout::kStatusPoints));
    setColours(status_, appearance::kWhite, appearance::kBlack);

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

    txtDisplayBox_ = place(new ResultsBox(client), "txtDisplayBox", layout::kTxtDisplayBox);

    bnScan_ = place(new QPushButton(toQString(texts::kInitialCaption), client), "bnScan",
                    layout::kBnScan);
    bnScan_->setAutoDefault(false);
    bnScan_->setDefault(false);
    QPalette buttonPalette = bnScan_->palette();
    buttonPalette.setColor(QPalette::Button, appearance::kWhite);
    bnScan_->setPalette(buttonPalette);

    txtFileScan_ = place(new QLineEdit(client), "txtFileScan", layout::kTxtFileScan);
    txtFileScan_->setFont(appearance::controlFont(layout::kSourceFieldPoints));
    txtFileScan_->setMaxLength(std::numeric_limits<int>::max());

    prMailCtr_ = place(new QProgressBar(client), "prMailCtr", layout::kPrMailCtr);
    prMailCtr_->setRange(0, 100);
    prMailCtr_->setValue(0);
    prMailCtr_->setTextVisible(false);
    prMailCtr_->hide();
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

    mailSepOpComma_ = place(new QRadioButton(QStringLiteral("Comma"), frame1_), "mailSepOpComma",
                            layout::kMailSepOpComma);
    setColours(mailSepOpComma_, appearance::kInactiveBorder, appearance::kOptionText);
    mailSepOpComma_->setChecked(true);

    frame1_->hide();
}

void Main::setFocusOrder() {
    setTabOrder(txtFileScan_, bnScan_);
    setTabOrder(bnScan_, mailSepOpComma_);
    setTabOrder(mailSepOpComma_, mailSepOpLBr_);
    setTabOrder(mailSepOpLBr_, txtDisplayBox_);
}

// Esc presses the scan button from wherever the focus is. A window-wide shortcut is matched
// before the focused widget sees the key, so not even the results box can keep it.
void Main::bindEscapeToScanButton() {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    escape->setAutoRepeat(false);  // one press, one click: a held key must not flip runs
    connect(escape, &QShortcut::activated, bnScan_, &QAbstractButton::click);
}

void Main::onScanClicked() {
    surface_->scanner().startStop();
    surface_->showPendingWrites();
    if (closeWhenIdle_ && !scanner().running()) close();
}

// Closing in the middle of a run would pull the widgets from under it: ask it to stop, as
// the scan button would, and close once it has unwound (onScanClicked).
void Main::closeEvent(QCloseEvent* event) {
    if (!scanner().running()) {
        event->accept();
        return;
    }
    event->ignore();
    closeWhenIdle_ = true;
    if (surface_->runState() == texts::kStateStart) surface_->scanner().startStop();
}

}  // namespace quarnel
