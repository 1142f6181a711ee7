// The host program on a PostgreSQL server, as its users run it: the address
// on the command line, the password prompt in a script, a server that goes
// away under the screen, and the command that makes the tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "HostRun.h"
#include "PgFixture.h"
#include "QtPrinters.h"

namespace {

const QString kPrintTwoYears =
    "open\ntype depDtIni 01/01/2024\ntype depDtFim 31/12/2025\n"
    "select cbbReportNames \"Limpeza de Dados - Resumo por Sistema\"\nclick sbtPrint\n";

QStringList Messages(const HostRun& run) {
    QStringList texts;
    for (const QJsonObject& event : run.Events("message")) texts << event["text"].toString();
    return texts;
}

QString Server() { return QStringLiteral("127.0.0.1:%1").arg(TestServer().Port()); }

struct Command {
    int exitCode = -1;
    QString out;
    QString errors;
};

Command RunHost(const QStringList& arguments) {
    QProcess process;
    process.start(HOST_PATH, arguments);
    Command command;
    if (!process.waitForFinished(300000)) {
        process.kill();
        ADD_FAILURE() << "the host did not finish";
        return command;
    }
    command.exitCode = process.exitCode();
    command.out = QString::fromUtf8(process.readAllStandardOutput());
    command.errors = QString::fromUtf8(process.readAllStandardError());
    return command;
}

TEST(HostOnServer, PasswordAskedInItsOwnEventAndNeverShown) {
    PgDatabase db(PgDatabase::Content::Sample);
    db.Exec(QStringLiteral("GRANT SELECT ON limpeza TO %1").arg(kPromptedUser));
    const QString url = QString(db.Url()).replace(kReportUser, kPromptedUser);
    HostWorkspace workspace;
    const HostRun run =
        workspace.Run(kPrintTwoYears + "password " + kPromptedPassword + "\n", {"--db", url});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject asked = run.Only("password");
    EXPECT_EQ(asked["title"].toString(), "Senha do banco de dados");
    EXPECT_EQ(asked["database"].toString(),
              QStringLiteral("postgresql://%1@%2/%3").arg(kPromptedUser, Server(), db.Name()));
    EXPECT_EQ(run.Only("report")["rows"].toInt(), 4);
    for (const QJsonObject& event : run.events)
        EXPECT_FALSE(QJsonDocument(event).toJson().contains(kPromptedPassword));
    EXPECT_FALSE(run.errors.contains(kPromptedPassword));
}

TEST(HostOnServer, ServerDownIsSaidEachTimeAndTheScreenKeepsItsInput) {
    PgDatabase db(PgDatabase::Content::Sample);
    HostWorkspace workspace;
    TestServer().Stop();
    const HostRun run =
        workspace.Run(kPrintTwoYears + "state\nclick sbtPrint\n", {"--db", db.Url()});
    ASSERT_TRUE(TestServer().Start()) << TestServer().Error().toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString says = QStringLiteral(
                             "O servidor de banco de dados %1 não responde: ele pode estar "
                             "desligado, ou o endereço ou a porta estão errados.")
                             .arg(Server());
    EXPECT_EQ(Messages(run), QStringList({says, says}));
    EXPECT_TRUE(run.Events("report").isEmpty());
    EXPECT_EQ(run.Only("state")["controls"].toObject()["depDtIni"].toObject()["text"].toString(),
              "01/01/2024");
    EXPECT_TRUE(QDir(workspace.Output()).entryList(QDir::Files).isEmpty());
}

TEST(HostOnServer, CreateDbMakesTheTablesOnceAndRefusesTheSecondTime) {
    PgDatabase db(PgDatabase::Content::Empty);
    ASSERT_TRUE(TestServer().Psql(
        "postgres", QStringLiteral("ALTER DATABASE %1 OWNER TO dono;").arg(db.Name())));
    const QString url = QString(db.Url()).replace(kReportUser, "dono");
    const QStringList create{"--db",        url,        "--reports", REPORTS_DIR,
                             "--create-db", "--sample", "500"};
    const Command first = RunHost(create);
    EXPECT_EQ(first.exitCode, 0) << first.errors.toStdString();
    EXPECT_EQ(first.out.trimmed(),
              QStringLiteral("Tabelas dos relatórios criadas em postgresql://dono@%1/%2, com 500 "
                             "limpezas de exemplo.")
                  .arg(Server(), db.Name()));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM limpeza").toInt(), 500);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM pg_indexes WHERE tablename = 'limpeza'").toInt(), 3);

    const Command second = RunHost(create);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errors.endsWith(
        "O banco de dados de relatórios já tem a tabela limpeza; nada foi alterado.\n"))
        << second.errors.toStdString();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM limpeza").toInt(), 500);
}

TEST(HostOnServer, PasswordInTheAddressIsRefusedAndNotRepeated) {
    const Command run = RunHost({"--db", "postgresql://dono:segredo@127.0.0.1/x", "--script", "-"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("a senha não vai no endereço")) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("segredo"));
}

}  // namespace
