// dravia-account-service: a local stand-in for the membership account
// service that the Welcome movie signs in with, for tests and the demo.
//
//   dravia-account-service --accounts FILE [--port N] [--port-file FILE]
//                          [--commerce-host HOST] [--loader FILE]
//   dravia-account-service --accounts FILE --add-user NAME PASSWORD FIRST_NAME [premium [DURATION]]
//
// It listens on 127.0.0.1 only (port 0 takes any free port), prints
// "listening on http://127.0.0.1:<port>" on stdout once it does, and writes
// the port to the --port-file if asked. The accounts live in FILE (see
// accountstore.h); --add-user adds one to it and exits. Each request is
// logged to stderr, without its passwords.
//
// Every endpoint takes a POST with an application/x-www-form-urlencoded
// body and answers 200 with an XML result document whose child elements
// carry the values:
//   /signin     user_name, password
//               <result><signin>success</signin><user_name/><first_name/>
//               <last_name/><email_pref/><user_id/><ticket_vector/> (five
//               lines) <download_pref/><session_id/><tibbo_server_url/> (this
//               service's address) <kelvo_server_url/> (--commerce-host)
//               <account_type_info/> ("premium" or "basic")
//               <membership_duration/> ("1 year", "none")</result>;
//               an unknown user or a wrong password:
//               <result><signin>failure</signin></result>
//   /signup     first_name, user_name, password [, last_name, email_pref]
//               <result><signup>success</signup><user_name/><first_name/>
//               <last_name/><user_id/></result>, or <signup>failure</signup>
//               with <reason>: "exists", or "password" (under six characters)
//   /myaccount  user_name, ticket_vector (from a sign-in), first_name
//               <result><myAccount>success</myAccount> with the values of a
//               sign-in from user_name to download_pref</result>, or
//               <myAccount>failure</myAccount><reason>ticket</reason>
//   /upgrade    user_name, ticket_vector, plan ("month" or "year")
//               <result><upgrade>success</upgrade><account_type_info/>
//               <membership_duration/></result>, or
//               <upgrade>failure</upgrade><reason>ticket</reason>
// With --loader, a GET of the upgrade window's loader path
// (/dravia-content/9.0/kelvo_swf_loader/KelvoSwfLoader.swf) answers that
// file, so that the service is the demo's commerce server too.
// Requests the grammar or the limits refuse get a 4xx status with a plain
// text reason: 400 malformed (also a missing or overlong field), 404 unknown
// path, 405 not POST, 408 too slow, 411 no Content-Length, 413 body over
// 16 KiB, 415 not a form, 431 head over 16 KiB; 500 when the accounts file
// cannot be written. One request per connection.
#include "accountservice.h"
#include "accountstore.h"
#include "platform/debugoutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int addUser(AccountStore &store, const QStringList &values)
{
    if (values.size() < 3 || values.size() > 5 || (values.size() >= 4 && values[3] != QLatin1String("premium"))) {
        std::fprintf(stderr,
                     "dravia-account-service: --add-user takes NAME PASSWORD FIRST_NAME [premium [DURATION]]\n");
        return 2;
    }
    Account account;
    account.userName = values[0].trimmed();
    account.firstName = values[2].trimmed();
    account.premium = values.size() >= 4;
    account.membershipDuration = values.size() == 5 ? values[4]
        : account.premium                           ? QStringLiteral("1 year")
                                                    : QStringLiteral("none");
    if (account.userName.isEmpty() || values[1].isEmpty()) {
        std::fprintf(stderr, "dravia-account-service: the user name and the password must not be empty\n");
        return 2;
    }
    account.userId = store.nextUserId();
    AccountStore::setPassword(account, values[1]);
    QString error;
    if (!store.add(account, &error)) {
        std::fprintf(stderr, "dravia-account-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("added %s (user id %s)\n", qPrintable(account.userName), qPrintable(account.userId));
    return 0;
}

bool writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(port) + '\n');
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the membership account service."));
    parser.addHelpOption();
    const QCommandLineOption accountsOption(QStringLiteral("accounts"), QStringLiteral("The accounts file."),
                                            QStringLiteral("file"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 takes any."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption portFileOption(
        QStringLiteral("port-file"), QStringLiteral("Write the port there once listening."), QStringLiteral("file"));
    const QCommandLineOption commerceOption(QStringLiteral("commerce-host"),
                                            QStringLiteral("Commerce server host reported at sign-in."),
                                            QStringLiteral("host"), QStringLiteral("www.velmor.example"));
    const QCommandLineOption addUserOption(
        QStringLiteral("add-user"), QStringLiteral("Add NAME PASSWORD FIRST_NAME [premium [DURATION]] and exit."));
    const QCommandLineOption loaderOption(QStringLiteral("loader"),
                                          QStringLiteral("Serve this QML document as the upgrade loader."),
                                          QStringLiteral("file"));
    parser.addOptions({accountsOption, portOption, portFileOption, commerceOption, addUserOption, loaderOption});
    parser.addPositionalArgument(QStringLiteral("values"), QStringLiteral("The values of --add-user."),
                                 QStringLiteral("[NAME PASSWORD FIRST_NAME [premium [DURATION]]]"));
    parser.process(app);

    if (!parser.isSet(accountsOption)) {
        std::fprintf(stderr, "dravia-account-service: --accounts FILE is required\n");
        return 2;
    }
    AccountStore store(parser.value(accountsOption));
    QString error;
    if (!store.load(&error)) {
        std::fprintf(stderr, "dravia-account-service: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(addUserOption))
        return addUser(store, parser.positionalArguments());
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "dravia-account-service: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "dravia-account-service: --port takes 0 to 65535\n");
        return 2;
    }
    AccountService service(store, parser.value(commerceOption));
    if (parser.isSet(loaderOption)) {
        QFile loader(parser.value(loaderOption));
        if (!loader.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dravia-account-service: cannot read the loader %s\n",
                         qPrintable(parser.value(loaderOption)));
            return 1;
        }
        service.setLoaderDocument(loader.readAll());
    }
    if (!service.listen(quint16(port), &error)) {
        std::fprintf(stderr, "dravia-account-service: cannot listen on port %u: %s\n", port, qPrintable(error));
        return 1;
    }
    if (parser.isSet(portFileOption) && !writePortFile(parser.value(portFileOption), service.port())) {
        std::fprintf(stderr, "dravia-account-service: cannot write %s\n", qPrintable(parser.value(portFileOption)));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(service.baseAddress()));
    std::fflush(stdout);
    return app.exec();
}
