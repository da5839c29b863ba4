#pragma once

#include <QByteArray>

/// Compares secrets (password hashes, token signatures) in a time that does not depend on
/// where they first differ, so that answer times tell an attacker nothing.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b);
