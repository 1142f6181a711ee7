#include <gtest/gtest.h>

#include "DatabaseUrl.h"
#include "QtPrinters.h"
#include "SysUtils.h"

namespace {

struct UrlCase {
    const char* name;
    QString text;
    QString kind;
    QString database;
    QString host;
    int port;
    QString user;
    QString options;
};

class DatabaseUrlReading : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DatabaseUrlReading, FillsTheConnection) {
    HostConfig config;
    config.databasePassword = "digitada antes";
    ApplyDatabaseUrl(GetParam().text, config);
    EXPECT_EQ(config.databaseKind, GetParam().kind);
    EXPECT_EQ(config.databaseName, GetParam().database);
    EXPECT_EQ(config.databaseHost, GetParam().host);
    EXPECT_EQ(config.databasePort, GetParam().port);
    EXPECT_EQ(config.databaseUser, GetParam().user);
    EXPECT_EQ(config.databaseOptions, GetParam().options);
    EXPECT_TRUE(config.databasePassword.isEmpty()) << "another database, another password";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DatabaseUrlReading,
    ::testing::Values(
        UrlCase{"SqliteFile", "/var/tmp/./rel.db", "sqlite", "/var/tmp/rel.db", "", -1, "", ""},
        UrlCase{"Server", "postgresql://rcl@db.empresa:6543/relatorios?sslmode=verify-full",
                "postgresql", "relatorios", "db.empresa", 6543, "rcl",
                "sslmode=verify-full;connect_timeout=10"},
        UrlCase{"ShortSchemeNoPortNoUser", "postgres://srv/rel", "postgresql", "rel", "srv", -1, "", "connect_timeout=10"},
        UrlCase{"SocketFolderAndEncodedNames",
                "postgresql://Jos%C3%A9@%2Fvar%2Frun%2Fpostgresql/rel%20atorios?connect_timeout=3",
                "postgresql", "rel atorios", "/var/run/postgresql", -1, "José", "connect_timeout=3"},
        UrlCase{"Ipv6AndQueryParts", "postgresql://[::1]:5433/?dbname=rel&user=u&application_name=rclhost",
                "postgresql", "rel", "::1", 5433, "u", "application_name=rclhost;connect_timeout=10"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadUrl {
    const char* name;
    QString text;
    QString why;
};

class UnusableDatabaseUrl : public ::testing::TestWithParam<BadUrl> {};

TEST_P(UnusableDatabaseUrl, RefusedWithoutRepeatingItAndNothingChanged) {
    HostConfig config;
    config.databaseName = "/antes.db";
    try {
        ApplyDatabaseUrl(GetParam().text, config);
        FAIL() << "accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "O endereço do banco de dados de relatórios não pode ser usado: " + GetParam().why + ".");
        EXPECT_FALSE(error.Message().contains("s3nh4"));
    }
    EXPECT_EQ(config.databaseKind, "sqlite");
    EXPECT_EQ(config.databaseName, "/antes.db");
}

const QString kNoPassword =
    "a senha não vai no endereço; use PGPASSWORD, o arquivo de senhas do PostgreSQL (~/.pgpass) "
    "ou a pergunta do programa";

INSTANTIATE_TEST_SUITE_P(
    Refused, UnusableDatabaseUrl,
    ::testing::Values(BadUrl{"PasswordInUserPart", "postgresql://rcl:s3nh4@srv/rel", kNoPassword},
                      BadUrl{"PasswordParameter", "postgresql://srv/rel?password=s3nh4", kNoPassword},
                      BadUrl{"PortNotANumber", "postgresql://srv:cinco/rel", "a porta 'cinco' não é válida"},
                      BadUrl{"PortOutOfRange", "postgresql://srv:70000/rel", "a porta '70000' não é válida"},
                      BadUrl{"TwoServers", "postgresql://a:1,b:2/rel",
                             "mais de um servidor no mesmo endereço não é aceito"},
                      BadUrl{"ValueWithSpace", "postgresql://srv/rel?options=-c%20x%3D1",
                             "o valor do parâmetro 'options' tem espaços, aspas ou ';'"},
                      BadUrl{"ValueWithSemicolon", "postgresql://srv/rel?sslmode=require;x=1",
                             "o valor do parâmetro 'sslmode' tem espaços, aspas ou ';'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
