#include "app/basics/password.h"

#include <QTest>

// The sanitizer's allocator would stop the process on the impossible
// allocation of reportsWantOfMemory() instead of failing it as the system does.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

using namespace talvo;

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void storesASaltedHashNeverTheText()
    {
        const QString a = hashPassword("secreto").value();
        const QString b = hashPassword("SECRETO").value();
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
        const QString h = hashPassword("año").value();
        QVERIFY(verifyPassword(h, "AÑO"));
        QVERIFY(!verifyPassword(h, "ANO"));
    }

    // A hash that cannot get its memory is a failure the caller reports, not
    // an exception that ends the program.
    void reportsWantOfMemory()
    {
        setPasswordHashCost({PasswordHashCost::interactive().operations, std::size_t(1) << 42});
        QString error;
        const auto h = hashPassword("clave", &error);
        setPasswordHashCost(PasswordHashCost::interactive());
        QVERIFY(!h.has_value());
        QVERIFY(error.contains("memoria"));
        QVERIFY(hashPassword("clave").has_value());
    }

    // A hash made at the smallest cost still verifies, so tests may use it.
    void hashesOfEitherCostVerify()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        const QString h = hashPassword("clave").value();
        setPasswordHashCost(PasswordHashCost::interactive());
        QVERIFY(verifyPassword(h, "CLAVE"));
        QVERIFY(!verifyPassword(h, "CLAVO"));
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
