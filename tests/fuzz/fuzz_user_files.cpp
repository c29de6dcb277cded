// The users file and a result file, both holding the input.
#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"
#include "fuzz_common.h"
#include "students/user_files.h"

using namespace talvo;
using namespace talvo::students;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    const QByteArray raw = fuzz::bytes(data, size);
    const QStringList fields = fieldsOfContent(raw); // as every reader of a file takes it
    // The users file and JUAN's result file both hold the input, so one field list is the
    // expectation for both readers.
    fuzz::writeFile(UsersFile::path(), raw);
    fuzz::writeFile(ResultFile::path(QStringLiteral("JUAN")), raw);

    QString error;
    const auto records = UsersFile::read(&error);
    // Users come in name and password pairs. An odd field count, for example 5, makes the read
    // fail and set an error.
    FUZZ_CHECK(records.has_value() == (fields.size() % 2 == 0));
    FUZZ_CHECK(records.has_value() == error.isEmpty());
    if (records) {
        FUZZ_CHECK(records->size() * 2 == fields.size());
        for (qsizetype i = 0; i < records->size(); ++i)
            FUZZ_CHECK(records->at(i).name == fields[2 * i] && records->at(i).password == fields[2 * i + 1]);
        const QStringList names = UsersFile::names(*records);
        // Every student is among the names and is never the administrator.
        for (const QString &n : UsersFile::students(*records))
            FUZZ_CHECK(names.contains(n) && n != kAdministrador);
        for (const QString &n : names)
            FUZZ_CHECK(UsersFile::isTaken(*records, n));
    }

    error.clear();
    const auto marks = ResultFile::read(QStringLiteral("JUAN"), &error);
    FUZZ_CHECK(marks.has_value() == error.isEmpty());
    if (marks) {
        // On success the marks are exactly the fields, there are kResultFields of them, and each
        // one is kVacio or a score from 0 to 10.
        FUZZ_CHECK(*marks == fields && marks->size() == kResultFields);
        for (const QString &m : *marks) {
            const auto v = scoreFromText(m);
            FUZZ_CHECK(m == kVacio || (v && *v >= 0 && *v <= 10));
        }
    }
    return 0;
}
