// The content of the saved control data file, written and read back.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "control_data_file.h"

class TestControlDataFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format() {
        QCOMPARE(FormatControlData({"100", "15", "100", "15", "0.6", "20", "70", "95"}),
                 QByteArray("100 15 100 15 0.6 20 70 95 "));
        // A pasted text with spaces is saved without them, so that it reads
        // back as one value; empty texts leave just their space.
        QCOMPARE(FormatControlData({"1 2", " -.5 ", ""}), QByteArray("12 -.5  "));
    }

    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("badText"); // empty: read to the end

        QTest::newRow("saved line") << QByteArray("100 15 100 15 0.6 20 70 95 ")
                                    << QStringList{"100", "15", "100", "15", "0.6", "20"} << "";
        // Numbers come back as they were written, not reformatted.
        QTest::newRow("texts as saved")
            << QByteArray("15.00 0.60 007 .00001 -0 5.")
            << QStringList{"15.00", "0.60", "007", ".00001", "-0", "5."} << "";
        QTest::newRow("six lines, extra blanks")
            << QByteArray("  100\n15\r\n100\t15  0.6\n\n20\n")
            << QStringList{"100", "15", "100", "15", "0.6", "20"} << "";
        // Numbers that a field could not hold as typed (a sign the keystroke
        // filter refuses, an exponent, more than six characters) leave their
        // field empty, and reading goes on.
        QTest::newRow("numbers no field holds") << QByteArray("+5 1e2 1.5e-3 1234567 -.5 5.")
                                                << QStringList{"", "", "", "", "-.5", "5."} << "";
        QTest::newRow("too few values")
            << QByteArray("100 15") << QStringList{"100", "15", "", "", "", ""} << "";
        QTest::newRow("empty file") << QByteArray() << QStringList(6, QString()) << "";
        // A Windows editor puts a byte-order mark before the first value.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF" "100 15 100 15 0.6 20 ")
            << QStringList{"100", "15", "100", "15", "0.6", "20"} << "";
        // Texts a field could hold but would not read as a number (no digit,
        // or a sign inside) load their field empty, and reading goes on.
        QTest::newRow("texts without a number")
            << QByteArray("100 - . -. 5-5 20 ") << QStringList{"100", "", "", "", "", "20"} << "";
        QTest::newRow("letters") << QByteArray("1 abc 3") << QStringList{"1"} << "abc";
        QTest::newRow("comma") << QByteArray("1,5 2") << QStringList{} << "1,5";
        QTest::newRow("exponent without digits") << QByteArray("1e") << QStringList{} << "1e";
        QTest::newRow("out of range") << QByteArray("7 1e999") << QStringList{"7"} << "1e999";
        // A huge token is quoted by its first 40 characters and an ellipsis.
        QTest::newRow("huge token") << (QByteArray("1 ") + QByteArray(1 << 20, 'x'))
                                    << QStringList{"1"} << QString(40, 'x') + QChar(0x2026);
    }

    // Six-character texts the user can type survive a save and a read.
    void roundTrip() {
        const QStringList typed{".00001", "-.0001", "99999", "0", "-0", "1."};
        const QByteArray saved = FormatControlData(typed + QStringList{"70", "95"});
        const TControlDataRead read = ReadControlData(saved, 6);
        QCOMPARE(read.Texts, typed);
        QVERIFY(!read.Invalid);
    }

    // The file itself: only a regular file is opened, and only its first
    // few KiB are read however large it is.
    void file() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath("missing.txt");
        const TControlDataFileRead none = ReadControlDataFile(missing, 6);
        QVERIFY(!none.Found);
        QVERIFY(none.Error.isEmpty());
        QVERIFY(none.Read.Texts.isEmpty());

        const QString folder = dir.filePath("folder.txt");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(ReadControlDataFile(folder, 6).Error.contains("not a regular file"));

        // Values past the first MaxControlDataBytes are not read: the file is
        // cut there, so the last value is missing.
        const QString large = dir.filePath("large.txt");
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" "100 15 100 15 0.6");
        file.write(QByteArray(MaxControlDataBytes, ' '));
        file.write("20 ");
        QVERIFY(file.resize(100 << 20));
        file.close();
        const TControlDataFileRead cut = ReadControlDataFile(large, 6);
        QVERIFY(cut.Found);
        QVERIFY(cut.Error.isEmpty());
        QCOMPARE(cut.Read.Texts, (QStringList{"100", "15", "100", "15", "0.6", ""}));

#ifdef Q_OS_UNIX
        // A FIFO would block the start until something writes to it.
        const QString fifo = dir.filePath("fifo.txt");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const TControlDataFileRead pipe = ReadControlDataFile(fifo, 6);
        QVERIFY(pipe.Found);
        QVERIFY(pipe.Error.contains("not a regular file"));
#endif
    }

#ifdef Q_OS_UNIX
    // The file holds the last patient's scores: a new one (in a folder made
    // for it) is its owner's alone whatever the umask; one that exists keeps
    // the mode its owner gave it. Either way it holds the texts written.
    void writtenForItsOwnerOnly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const mode_t umask_before = umask(022);
        const QString created = dir.filePath("new/folder/data.txt");
        const QString error = WriteControlDataFile(created, {"100", "15", "20", "70"});
        const QString kept = dir.filePath("kept.txt");
        QFile existing(kept);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QCOMPARE(chmod(QFile::encodeName(kept).constData(), 0640), 0);
        const QString keptError = WriteControlDataFile(kept, {"1", "2"});
        umask(umask_before);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(keptError.isEmpty(), qPrintable(keptError));
        const auto mode = [](const QString& path) {
            struct stat status {};
            return stat(QFile::encodeName(path).constData(), &status) == 0
                       ? status.st_mode & 07777
                       : mode_t{07777};
        };
        QCOMPARE(mode(created), mode_t{0600});
        QCOMPARE(mode(kept), mode_t{0640});
        QFile written(created);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("100 15 20 70 "));
    }
#endif

    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, texts);
        QFETCH(QString, badText);
        const TControlDataRead read = ReadControlData(content, 6);
        QCOMPARE(read.Texts, texts);
        QCOMPARE(read.Invalid, !badText.isEmpty());
        QCOMPARE(read.BadText, badText);
    }
};

QObject* NewControlDataFileTest() {
    return new TestControlDataFile;
}

#include "control_data_file_test.moc"
