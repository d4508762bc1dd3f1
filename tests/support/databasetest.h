#pragma once
#include "messagerecorder.h"
#include "testdb.h"

#include <QObject>
#include <memory>

// Base of a test that touches the database: one fresh database with the shipped schema for
// the whole run, on the engine under test, and the message boxes recorded. A test that needs
// more in initTestCase, cleanupTestCase or init defines its own and calls these first.
class DatabaseTest : public QObject {
    Q_OBJECT
protected Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_boxes.clear(); }

protected:
    std::unique_ptr<TestDatabase> m_db;
    MessageRecorder m_boxes;
};
