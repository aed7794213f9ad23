// The desktop's one way of writing a file with a patient's data: a failure
// says in the user's terms what happened and names the file, an existing
// file is never emptied or cut short, no temporary file stays behind, a new
// file is its owner's alone and an existing one keeps its mode; and every
// command that writes such a file (Save Output, Export PDF, Save Picture,
// Save Case) goes through it.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "case_session.h"
#include "safe_file_write.h"
#include "ui_test_support.h"

namespace {

// While it lives, no file of the process may grow beyond limit bytes: a
// write past it fails with EFBIG, as a write onto a full disk fails, and the
// signal the kernel sends with it is ignored.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

QFileDevice::Permissions OwnerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
           QFileDevice::WriteUser;
}

QFileDevice::Permissions Mode(const QString& path) {
    return QFile::permissions(path) & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

class TestSafeFileWrite : public TDesktopTest {
    Q_OBJECT

    std::unique_ptr<TProgram> program;

    // The program with one worksheet report in the viewer (the analysis a
    // quick stand-in) and its picture.
    TProgram& StartWithReport() {
        program = std::make_unique<TProgram>();
        program->worksheet.RunAnalysis = [](const TCaseInputs&, const TRunContext&) {
            TCaseResults results;
            results.ZX = -2.2;
            results.ZY = -0.1666;
            results.Bsdt.PValue = 0.03539;
            return results;
        };
        Fill(program->worksheet, {"50", "10", "60", "12", "0.6", "25", "28", "58"});
        if (!Compute(program->worksheet)) {
            qWarning("the worksheet's run did not end");
        }
        return *program;
    }

    // The commands that write a patient's data, each choosing its file in
    // the recorder's save dialog.
    struct TWritingCommand {
        const char* Name;
        const char* FileName;
        std::function<void(TProgram&)> Run;
    };
    static std::vector<TWritingCommand> WritingCommands() {
        return {
            {"Save Output", "results.txt",
             [](TProgram& p) { NamedChild<QPushButton>(p.results, "cmdSaveOutput")->click(); }},
            {"Export PDF", "results.pdf", [](TProgram& p) { p.results.ExportPdf(); }},
            {"Save Picture", "case.png", [](TProgram& p) { p.results.SavePicture(); }},
            {"Save Picture as SVG", "case.svg", [](TProgram& p) { p.results.SavePicture(); }},
            {"Save Case", "case.tarvelin",
             [](TProgram& p) { NamedChild<QAction>(p.results, "mnuSaveCaseAs")->trigger(); }},
        };
    }

private Q_SLOTS:
    void init() { BeginDesktopTest(); }

    void cleanup() {
        program.reset();
        EndDesktopTest();
    }

    // Each system error in the user's words, naming the file, and saying
    // whether an existing file was left as it was.
    void failuresAreToldInTheUsersTerms() {
        const struct {
            int Error;
            bool Existed;
            QString Starts;
        } cases[] = {
            {ENOSPC, true, "The disk is full: results.txt was not changed."},
            {ENOSPC, false, "The disk is full: results.txt was not written."},
            {EDQUOT, true,
             "The disk is full (your disk quota is used up): results.txt was not "
             "changed."},
            {EACCES, true,
             "You are not allowed to write this file or its folder: results.txt "
             "was not changed."},
            {EPERM, false,
             "You are not allowed to write this file or its folder: results.txt "
             "was not written."},
            {EROFS, true, "The disk is read-only: results.txt was not changed."},
            {EFBIG, true,
             "The file would be larger than the disk allows: results.txt was not "
             "changed."},
            {EIO, true,
             "The file could not be written (" + qt_error_string(EIO) +
                 "): results.txt was not changed."},
            {0, false,
             "The file could not be written (an unknown error): results.txt was not "
             "written."},
        };
        const QString path = QDir(QStringLiteral("/home/u/reports")).filePath("results.txt");
        for (const auto& c : cases) {
            const QString message = FileWriteFailure(path, c.Error, c.Existed);
            QVERIFY2(message.startsWith(c.Starts), qPrintable(message));
            QVERIFY2(message.endsWith(QStringLiteral("Folder: ") +
                                      QDir::toNativeSeparators(QStringLiteral("/home/u/reports"))),
                     qPrintable(message));
        }
    }

    // A new file is its owner's alone; an existing file gets the new content
    // and keeps the mode it had.
    void newFilesAreTheOwnersAndOldFilesKeepTheirMode() {
        QString error;
        const QString fresh = folder->filePath("new.txt");
        QVERIFY(WriteFileSafely(fresh, "patient", error));
        QCOMPARE(ReadFile(fresh), QByteArray("patient"));
        QCOMPARE(Mode(fresh), OwnerOnly());

        const QString shared = folder->filePath("shared.txt");
        WriteFile(shared, "old");
        const QFileDevice::Permissions readable =
            OwnerOnly() | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(shared, readable));
        QVERIFY(WriteFileSafely(shared, "new content", error));
        QCOMPARE(ReadFile(shared), QByteArray("new content"));
        QCOMPARE(Mode(shared), readable);
    }

    // A write that fails part way (the file may not grow, as on a full
    // disk): the existing file is whole, no temporary file is left, and the
    // message names the file and the cause.
    void aFailedWriteLeavesTheOldFileWhole() {
        const QString path = folder->filePath("results.txt");
        WriteFile(path, "the earlier report");
        const QByteArray large(64 * 1024, 'x');
        QString error;
        bool written = true;
        {
            const TFileSizeLimit limit(1024);
            written = WriteFileSafely(path, large, error);
        }
        QVERIFY(!written);
        QCOMPARE(ReadFile(path), QByteArray("the earlier report"));
        QVERIFY2(
            error.startsWith(QStringLiteral(
                "The file would be larger than the disk allows: results.txt was not changed.")),
            qPrintable(error));
        QCOMPARE(QDir(folder->path()).entryList({"results.txt*"}, QDir::Files | QDir::Hidden),
                 QStringList{"results.txt"});

        // A file that was not there is not created.
        const QString fresh = folder->filePath("fresh.txt");
        {
            const TFileSizeLimit limit(1024);
            written = WriteFileSafely(fresh, large, error);
        }
        QVERIFY(!written);
        QVERIFY(!QFile::exists(fresh));
        QVERIFY2(error.contains(QStringLiteral("fresh.txt was not written.")), qPrintable(error));
    }

    // A folder that does not exist, or a folder in the target's place: the
    // file is not written and the message names it.
    void aTargetThatCannotBeAFileIsRefused() {
        QString error;
        QVERIFY(!WriteFileSafely(folder->filePath("no/such/folder/out.txt"), "x", error));
        QVERIFY2(error.contains(QStringLiteral("out.txt was not written.")), qPrintable(error));
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("taken.txt")));
        QVERIFY(!WriteFileSafely(folder->filePath("taken.txt"), "x", error));
        QVERIFY2(error.contains(QStringLiteral("taken.txt was not changed.")), qPrintable(error));
        QVERIFY(QFileInfo(folder->filePath("taken.txt")).isDir());
    }

    // Every command that writes a patient's data: a new file is its owner's
    // alone, and a failing write leaves an existing file as it was, with
    // the message naming it.
    void everyWritingCommandWritesSafely() {
        for (const TWritingCommand& command : WritingCommands()) {
            TProgram& p = StartWithReport();
            QVERIFY(recorder.Errors.isEmpty());
            const QString path = folder->filePath(QString::fromLatin1(command.FileName));
            recorder.ChosenName = path;
            recorder.TextAnswer = QStringLiteral("P-017");
            command.Run(p);
            QVERIFY2(recorder.Errors.isEmpty(), command.Name);
            QVERIFY2(ReadFile(path).size() > 100, command.Name);
            QVERIFY2(Mode(path) == OwnerOnly(), command.Name);

            WriteFile(path, "kept");
            {
                const TFileSizeLimit limit(16);
                command.Run(p);
            }
            QCOMPARE(ReadFile(path), QByteArray("kept"));
            QVERIFY2(recorder.Errors.size() == 1, command.Name);
            QVERIFY2(recorder.Errors[0].contains(QString::fromLatin1(command.FileName) +
                                                 QStringLiteral(" was not changed.")),
                     qPrintable(recorder.Errors[0]));
            // No temporary file beside it.
            QVERIFY2(QDir(folder->path())
                             .entryList({QString::fromLatin1(command.FileName) + "*"},
                                        QDir::Files | QDir::Hidden) ==
                         QStringList{QString::fromLatin1(command.FileName)},
                     command.Name);
            QFile::remove(path);
            program.reset();
            recorder.Errors.clear();
        }
    }
};

QObject* NewSafeFileWriteTest() {
    return new TestSafeFileWrite;
}

#include "safe_file_write_test.moc"
