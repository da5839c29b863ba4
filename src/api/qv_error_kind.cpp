/*
 * Maps each QvErrorKind to its enumerator's spelling for logs and test output.
 */
#include "api/qv_error_kind.h"

QString qvErrorKindName(QvErrorKind kind)
{
    switch (kind) {
    case QvErrorKind::network:
        return QStringLiteral("network");
    case QvErrorKind::authentication:
        return QStringLiteral("authentication");
    case QvErrorKind::server:
        return QStringLiteral("server");
    case QvErrorKind::unknownEmployee:
        return QStringLiteral("unknownEmployee");
    case QvErrorKind::configuration:
        return QStringLiteral("configuration");
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
    return QStringLiteral("unknown");
}
