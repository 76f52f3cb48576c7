// The open-file dialog exactly as the picker shows it: its type list reads as designed and
// each type shows the right files, whatever the case of their extensions. ctest runs this
// file offscreen and again on a GNOME desktop with Qt's GTK theme, where Qt would otherwise
// hand the dialog to GTK's own picker (see tests/CMakeLists.txt).
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window/qt_desktop_services.h"

using namespace quarnel;

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsDesignedTypeTextsWithHtmlChosen();
    void eachTypeShowsItsFiles_data();
    void eachTypeShowsItsFiles();
    void acceptsOneFileThatNeedNotExist();
    void chooseFileShowsTheMadeDialog();
};

namespace {

std::unique_ptr<QFileDialog> makePickerDialog() {
    return makeOpenFileDialog(nullptr, sourceFileFilters(), kPreselectedSourceFilter);
}

// Qt builds its own dialog's widgets only when it has no desktop picker to hand over to.
bool desktopHasOwnPicker() {
    const QFileDialog plain;
    return plain.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) == nullptr;
}

QStringList shownTypes(QFileDialog& dialog) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

QStringList listedFiles(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

}  // namespace

// The run on a desktop with a picker of its own tests nothing new unless Qt really finds one.
void FileDialogTest::initTestCase() {
    if (qEnvironmentVariableIsSet("QUARNEL_EXPECT_DESKTOP_PICKER"))
        QVERIFY2(desktopHasOwnPicker(), "no desktop picker: is qt6-gtk-platformtheme installed?");
}

void FileDialogTest::showsDesignedTypeTextsWithHtmlChosen() {
    const auto dialog = makePickerDialog();
    QCOMPARE(shownTypes(*dialog),
             (QStringList{"All Files (*.*)", "HTML Files (*.htm,*.html)", "Email Files (*.eml)",
                          "Text Files", "WordPad Files"}));
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex(), 1);
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog->windowTitle(), plain.windowTitle());  // the dialog's own default
}

void FileDialogTest::eachTypeShowsItsFiles_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("files");
    // One base name per file: names that differ only in case would be one file on Windows.
    QTest::newRow("all") << 0 << QStringList{"PAGE.HTM",   "README",    "four.html",
                                             "letter.rtf", "mail.eml",  "notes.txt",
                                             "one.HTML",   "three.htm", "two.Html"};
    QTest::newRow("html") << 1
                          << QStringList{"PAGE.HTM", "four.html", "one.HTML", "three.htm",
                                         "two.Html"};
    QTest::newRow("email") << 2 << QStringList{"mail.eml"};
    QTest::newRow("text") << 3 << QStringList{"notes.txt"};
    QTest::newRow("wordpad") << 4 << QStringList{"letter.rtf"};
}

void FileDialogTest::eachTypeShowsItsFiles() {
    QFETCH(int, type);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    for (const char* name : {"PAGE.HTM", "README", "four.html", "letter.rtf", "mail.eml",
                             "notes.txt", "one.HTML", "three.htm", "two.Html"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto dialog = makePickerDialog();
    dialog->setDirectory(dir.path());
    dialog->selectNameFilter(qtNameFilter(sourceFileFilters().at(type)));
    dialog->show();
    QTRY_COMPARE(listedFiles(*dialog), files);
}

void FileDialogTest::acceptsOneFileThatNeedNotExist() {
    const auto dialog = makePickerDialog();
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
}

// The program's picker is the dialog made above: a static dialog call would show the desktop's
// picker, or Qt's own without the designed types and for existing files only.
void FileDialogTest::chooseFileShowsTheMadeDialog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("not yet there.txt"));
    bool found = false;
    bool ownDialog = false;
    QStringList types;
    QTimer poll;
    // Asked again at every tick until the dialog is gone: a dialog still setting itself up
    // may let one answer pass.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            if (!found) {
                found = true;
                ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                            dialog->fileMode() == QFileDialog::AnyFile;
                types = shownTypes(*dialog);
            }
            // Another dialog may answer a name that is not there with a box of its own.
            if (!ownDialog) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // no checks, as accept has
        }
    });
    poll.start(10);
    QtDesktopServices desktop;
    const FileChoice choice =
        desktop.chooseFile(nullptr, sourceFileFilters(), kPreselectedSourceFilter);
    QVERIFY(found);
    QVERIFY(ownDialog);
    QCOMPARE(types, shownTypes(*makePickerDialog()));
    // What the dialog answers depends on how far it has listed its folder when closed: not
    // asked here.
    Q_UNUSED(choice);
}

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
