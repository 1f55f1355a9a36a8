// dravia-caps: registers, lists, shows and removes the application records
// and groups of the product configuration store.
#include "capsstore.h"
#include "platform/debugoutput.h"
#include "storekeys.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Runs one command from main against the machine-level CapsStore. Records live under the Confluo
// domain, one subdomain per lowercased specifier; groups live under the groups domain, keyed by
// name and version. Each store call returns a CapsResult that failed() turns into a message and an
// exit status, returning 0 only for CAPS_OK, so callers stop at the first nonzero code. Only
// register and group create the store when it is missing. --help and --version are answered before
// the store is opened.
const char Usage[] = "usage: dravia-caps register SPECIFIER --exe PATH [--set KEY=VALUE]...\n"
                     "       dravia-caps list\n"
                     "       dravia-caps show SPECIFIER\n"
                     "       dravia-caps remove SPECIFIER\n"
                     "       dravia-caps group NAME VERSION SPECIFIER...\n";

const char Help[] = "Usage: dravia-caps register SPECIFIER --exe PATH [--set KEY=VALUE]...\n"
                    "  or:  dravia-caps list\n"
                    "  or:  dravia-caps show SPECIFIER\n"
                    "  or:  dravia-caps remove SPECIFIER\n"
                    "  or:  dravia-caps group NAME VERSION SPECIFIER...\n"
                    "Registers and inspects the records of the product configuration store, through\n"
                    "which the applications of the Ombrex Dravia suite find each other.\n"
                    "\n"
                    "Commands:\n"
                    "  register  record the application SPECIFIER with its executable PATH and\n"
                    "            further record keys, such as DisplayName or WindowClassName\n"
                    "  list      print each registered specifier with its executable path\n"
                    "  show      print the KEY=VALUE lines of one record\n"
                    "  remove    remove one record\n"
                    "  group     replace the group NAME of VERSION by the SPECIFIERs\n"
                    "\n"
                    "Exit status: 0 done, 1 not found or the store could not be read or written,\n"
                    "2 wrong arguments or an unknown record key.\n"
                    "\n"
                    "Options:\n"
                    "  --help     print this help and exit\n"
                    "  --version  print the version and exit\n";

// These match the exit statuses listed in Help.
enum ExitCode { Success = 0, Failure = 1, BadInput = 2 };

QTextStream &out()
{
    // Static, so all output shares one stream; QTextStream flushes when the static is destroyed at
    // exit.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    // Static, so error output shares one stream; QTextStream flushes when the static is destroyed
    // at exit.
    static QTextStream stream(stderr);
    return stream;
}

QString recordDomain(const QString &specifier)
{
    // Example: the specifier "Foo" maps to the Confluo domain followed by "foo/". Lowercasing lets
    // any spelling reach the same record.
    return QLatin1String(StoreKeys::ConfluoDomain) + specifier.toLower() + QLatin1Char('/');
}

bool isRecordKey(const QString &key)
{
    // An exact, case-sensitive match against the known record keys.
    return std::any_of(std::begin(StoreKeys::RecordKeys), std::end(StoreKeys::RecordKeys),
                       [&](const char *known) { return key == QLatin1String(known); });
}

// Returns 0 for CAPS_OK, so it works as "if (const int code = failed(...)) return code;". It
// reports the error and returns the nonzero status otherwise.
int failed(CapsResult result, const QString &what)
{
    switch (result) {
    case CAPS_OK:
        return Success;
    case CAPS_NOT_FOUND:
        err() << "dravia-caps: not found: " << what << '\n';
        return Failure;
    // A name the store rejects is a usage error, status 2, not a store failure.
    case CAPS_INVALID_ARGUMENT:
        err() << "dravia-caps: invalid name: " << what << '\n';
        return BadInput;
    // Any other result is reported as a read or write failure.
    default:
        err() << "dravia-caps: the store could not be read or written: " << what << '\n';
        return Failure;
    }
}

int registerRecord(const CapsStore &store, const QStringList &args)
{
    // Lowercased here and in recordDomain, so "register Foo" and "show foo" reach the same record.
    const QString specifier = args.value(0).toLower();
    QList<QPair<QString, QString>> values{{QStringLiteral("Specifier"), specifier}};
    bool hasExe = false;
    // Options come in pairs at indexes 1, 3, 5 and so on. A trailing option without a value stops
    // the command with status 2.
    for (qsizetype i = 1; i < args.size(); i += 2) {
        const QString option = args[i];
        if (i + 1 >= args.size()) {
            err() << "dravia-caps: " << option << " needs a value\n";
            return BadInput;
        }
        if (option == QLatin1String("--exe")) {
            values.append({QStringLiteral("ExecutablePath"), args[i + 1]});
            hasExe = true;
        } else if (option == QLatin1String("--set") && args[i + 1].contains(QLatin1Char('='))) {
            // Splits at the first '=', so the value may itself hold '='.
            const QString key = args[i + 1].section(QLatin1Char('='), 0, 0);
            if (!isRecordKey(key)) {
                err() << "dravia-caps: unknown record key: " << key << '\n';
                return BadInput;
            }
            values.append({key, args[i + 1].section(QLatin1Char('='), 1)});
        } else {
            err() << Usage;
            return BadInput;
        }
    }
    if (specifier.isEmpty() || !hasExe) {
        err() << Usage;
        return BadInput;
    }
    // Writes Specifier first, then the options in command-line order. A failure stops the loop,
    // and the values already written stay in the store.
    for (const auto &[key, value] : values) {
        if (const int code = failed(store.setValue(recordDomain(specifier), key, value), specifier))
            return code;
    }
    return Success;
}

int list(const CapsStore &store)
{
    QStringList specifiers;
    const CapsResult result = store.subdomains(QLatin1String(StoreKeys::ConfluoDomain), &specifiers);
    // A store with no Confluo domain yet has nothing registered, so an empty list is printed with
    // status 0.
    if (result == CAPS_NOT_FOUND)
        return Success; // nothing registered yet
    if (const int code = failed(result, QLatin1String(StoreKeys::ConfluoDomain)))
        return code;
    // Groups are stored under a "groups" subdomain here, which is not an application record, so it
    // is left out of the list.
    specifiers.removeAll(QStringLiteral("groups"));
    for (const QString &specifier : specifiers) {
        QString path;
        // The result is not checked, so a record without ExecutablePath is printed with an empty
        // path.
        store.value(recordDomain(specifier), QStringLiteral("ExecutablePath"), &path);
        out() << specifier << "    " << path << '\n';
    }
    return Success;
}

int show(const CapsStore &store, const QString &specifier)
{
    QStringList keys;
    // A missing record gives CAPS_NOT_FOUND and status 1 before anything is printed.
    if (const int code = failed(store.keys(recordDomain(specifier), &keys), specifier))
        return code;
    for (const QString &key : keys) {
        QString value;
        store.value(recordDomain(specifier), key, &value);
        out() << key << '=' << value << '\n';
    }
    return Success;
}

int group(const CapsStore &store, const QStringList &args)
{
    if (args.size() < 3) {
        err() << Usage;
        return BadInput;
    }
    const QString domain
        = QLatin1String(StoreKeys::GroupsDomain) + args[0].toLower() + QLatin1Char('/') + args[1] + QLatin1Char('/');
    // The result of remove is ignored, so a group that does not exist yet is not an error.
    store.remove(domain, QString()); // the group is replaced as a whole
    for (const QString &member : args.mid(2)) {
        // Each member is stored with its lowercased specifier as both key and value. Example:
        // "group Tools 2 AppA AppB" writes appa=appa and appb=appb under tools/2/.
        if (const int code = failed(store.setValue(domain, member.toLower(), member.toLower()), member))
            return code;
    }
    return Success;
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("--help") && args.size() == 1) {
        out() << Help;
        return Success;
    }
    if (command == QLatin1String("--version") && args.size() == 1) {
        out() << "dravia-caps " DRAVIA_VERSION_TEXT "\n";
        return Success;
    }
    const CapsStore store(CapsStore::machineRoot());
    if (command == QLatin1String("list") && args.size() == 1)
        return list(store);
    if (command == QLatin1String("show") && args.size() == 2)
        return show(store, args[1].toLower());
    // recordDomain lowercases the specifier, so removal works with any spelling.
    if (command == QLatin1String("remove") && args.size() == 2)
        return failed(store.remove(recordDomain(args[1]), QString()), args[1]);
    if (command == QLatin1String("register") && args.size() >= 2) {
        // Creates the store on first use; failing to create it reports CAPS_IO_ERROR for the
        // machine root, with status 1.
        if (!store.exists() && !store.create())
            return failed(CAPS_IO_ERROR, CapsStore::machineRoot());
        return registerRecord(store, args.mid(1));
    }
    if (command == QLatin1String("group")) {
        if (!store.exists() && !store.create())
            return failed(CAPS_IO_ERROR, CapsStore::machineRoot());
        return group(store, args.mid(1));
    }
    err() << Usage;
    return BadInput;
}
