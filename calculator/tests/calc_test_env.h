/*
 * Gives the window tests one shared QApplication, and gives each CalcHome test a temporary
 * directory whose paths are in the environment before the test body can build a window.
 */
#pragma once
// A QApplication for the window tests and a private data home / user config per test.
#include "qstring_print.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // QApplication keeps using argc and argv for as long as it lives, so they have to outlast
        // SetUp().
        static int argc = 1;
        static char name[] = "calculator_ui_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

class CalcHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.path() + QStringLiteral("/home");
        m_config = m_dir.path() + QStringLiteral("/config");
        qputenv("QUORVEL_HOME", m_home.toUtf8());
        qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
    }
    QTemporaryDir m_dir;
    QString m_home;
    QString m_config;
};
