#pragma once
#include <QString>

// Why a statement failed because the database can no longer be written (its file or medium
// became read-only, the disk is full or failing, the server went read-only), from the engine's
// text; empty for any other failure.
QString UnwritableReason(const QString &engineText);
// The plain message for such a failure: what happened, that nothing was saved, and the
// engine's own words.
QString UnwritableMessage(const QString &reason, const QString &engineText);
