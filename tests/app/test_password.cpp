#include "app/password.h"

#include <QTest>

using namespace talvo;

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void storesASaltedHashNeverTheText()
    {
        const QString a = hashPassword("secreto");
        const QString b = hashPassword("SECRETO");
        QVERIFY(isPasswordHash(a));
        QVERIFY(!a.contains("SECRETO", Qt::CaseInsensitive));
        QVERIFY(a != b); // salted: the same password hashes differently
        QVERIFY(verifyPassword(a, "SECRETO"));
        QVERIFY(verifyPassword(b, "secreto")); // compared in capitals
        QVERIFY(!verifyPassword(a, "SECRETA"));
        QVERIFY(!verifyPassword(a, ""));
    }

    void readsOldPlainTextPasswordsInCapitals()
    {
        QVERIFY(!isPasswordHash("CLAVE"));
        QVERIFY(verifyPassword("CLAVE", "clave"));
        QVERIFY(!verifyPassword("CLAVE", "otra"));
        QVERIFY(!verifyPassword("", ""));
    }

    void handlesLettersBeyondAscii()
    {
        const QString h = hashPassword("año");
        QVERIFY(verifyPassword(h, "AÑO"));
        QVERIFY(!verifyPassword(h, "ANO"));
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
