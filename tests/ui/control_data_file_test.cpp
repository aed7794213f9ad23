// The content of the saved control data file, written and read back.
#include <QTest>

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
        QTest::newRow("%1.6g forms") << QByteArray("15.00 0.60 007 1e2 -3 .")
                                     << QStringList{"15", "0.6", "7", "100", "-3", "0"} << "";
        QTest::newRow("six lines, extra blanks")
            << QByteArray("  100\n15\r\n100\t15  0.6\n\n20\n")
            << QStringList{"100", "15", "100", "15", "0.6", "20"} << "";
        QTest::newRow("signs and points")
            << QByteArray("+5 -.5 5. 1.5e-3 -. 123456")
            << QStringList{"5", "-0.5", "5", "0.0015", "0", "123456"} << "";
        QTest::newRow("too few values")
            << QByteArray("100 15") << QStringList{"100", "15", "0", "0", "0", "0"} << "";
        QTest::newRow("empty file")
            << QByteArray() << QStringList{"0", "0", "0", "0", "0", "0"} << "";
        QTest::newRow("lone minus")
            << QByteArray("100 15 - 15 0.6 20 ") << QStringList{"100", "15"} << "-";
        QTest::newRow("letters") << QByteArray("1 abc 3") << QStringList{"1"} << "abc";
        QTest::newRow("comma") << QByteArray("1,5 2") << QStringList{} << "1,5";
        QTest::newRow("exponent without digits") << QByteArray("1e") << QStringList{} << "1e";
        QTest::newRow("out of range") << QByteArray("7 1e999") << QStringList{"7"} << "1e999";
    }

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
