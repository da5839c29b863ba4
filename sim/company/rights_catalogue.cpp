/*
 * Holds the fixed table of rights, each with its braced GUID, its key and a flag for whether
 * /api/userrights lists it, and lets callers look a right up by key. The table is built on the
 * first call of all() and lives until the program ends, so the pointers byKey returns stay valid.
 * Lookups scan the table in order, and guidOf turns an unknown key into an empty string. The
 * dispatcher uses byKey when methods are registered, to stop on rights the table lacks.
 */
#include "company/rights_catalogue.h"

const QList<RightsCatalogue::Right> &RightsCatalogue::all()
{
    // The function-local static is initialised once, on first use; since C++11 that initialisation
    // is thread-safe. Entry order is the order in which /api/userrights lists the caller's rights.
    // The two entries flagged false are never listed there, even for a caller who holds them.
    static const QList<Right> rights{
        { QStringLiteral("{A5412A21-7D1C-4918-8225-0FF0B05655A9}"),
            QStringLiteral("R_WORKTIME_CANSTARTSTOP"), true },
        { QStringLiteral("{1D881497-5C5A-4273-B0AA-9E5A476DDBFD}"),
            QStringLiteral("R_WORKTIMESTAMP_NEW"), true },
        { QStringLiteral("{2923CCF1-30C8-41E9-BE57-D47C1E75AD5B}"),
            QStringLiteral("R_WORKTIMESTAMP_EDIT"), true },
        { QStringLiteral("{9C73C4A0-F5A5-4D52-B00A-33F531F0EF39}"),
            QStringLiteral("R_WORKTIMESTAMP_VIEW"), true },
        { QStringLiteral("{512C066F-DEB5-47A6-8B5B-DC64F6C1721E}"),
            QStringLiteral("R_WORKTIMESTAMP_DELETE"), true },
        { QStringLiteral("{93D25248-A19D-4364-B1E9-B047904BBFA6}"),
            QStringLiteral("R_WORKTIMESTAMP_CAN_ADD_FOR_OTHER_USER"), true },
        { QStringLiteral("{0511B7D0-7E5E-458C-A559-4362158332AF}"),
            QStringLiteral("R_WORKTIMESTAMP_CAN_EDIT_FOR_OTHER_USER"), true },
        { QStringLiteral("{1E050B82-D894-47C1-AB5E-C0DF221E7402}"),
            QStringLiteral("R_WORKTIMESTAMP_CAN_DELETE_FOR_OTHER_USER"), true },
        { QStringLiteral("{A402CB0A-8608-4F39-9E64-854B5C5D87B2}"),
            QStringLiteral("R_WORKTIMESTAMP_SEEALL"), true },
        { QStringLiteral("{4EE64B4C-5DD3-4D68-9CF9-E26B7EB140E7}"),
            QStringLiteral("R_WORKTIMESTAMP_SEEALL_WORKGROUPS"), true },
        { QStringLiteral("{F9B4E454-D628-4E23-A735-1265071480A5}"),
            QStringLiteral("R_WORKTIMESTAMP_SEEALL_INCHARGEOFWORKGROUP_USERS"), true },
        { QStringLiteral("{5CD1E606-7E1E-4FE5-B39A-DAC93871085D}"),
            QStringLiteral("R_WORKTIMESTAMP_SEEALL_INCHARGEOFEMPLOYEE"), true },
        { QStringLiteral("{FD175C8C-19AA-4BB1-9CA4-DEEC841305F0}"),
            QStringLiteral("R_WORKTIMETOTAL_VIEW"), true },
        { QStringLiteral("{DBE4AB2A-0D95-49B5-9E53-766E8900080F}"),
            QStringLiteral("R_WORKTIMETOTAL_SEEALL"), true },
        { QStringLiteral("{FDFA68BA-53B2-4334-A79B-3576026C77B3}"),
            QStringLiteral("R_WORKTIMETOTAL_SEEALL_WORKGROUPS"), true },
        { QStringLiteral("{9DC33D56-A0A8-4DFE-9145-D40E70B3121C}"),
            QStringLiteral("R_WORKTIMETOTAL_SEEALL_INCHARGEOFWORKGROUP_USERS"), true },
        { QStringLiteral("{07D7396D-22F1-4AC5-A8B2-6104FFB4C541}"),
            QStringLiteral("R_WORKTIMETOTAL_SEEALL_INCHARGEOFEMPLOYEE"), true },
        { QStringLiteral("{0829749C-6F49-42D7-A422-3DF3235BD528}"),
            QStringLiteral("R_ABSENCE_VIEW"), true },
        { QStringLiteral("{D32384F4-C9E6-4D19-A42A-14325FC0CBF5}"),
            QStringLiteral("R_ABSENCE_SEEALL"), true },
        { QStringLiteral("{ED03775F-78A9-404C-A8C9-6226F0380004}"),
            QStringLiteral("R_ABSENCE_SEEALL_WORKGROUPS"), true },
        { QStringLiteral("{7C29607D-EB1E-43CF-996A-8339C1F75895}"),
            QStringLiteral("R_ABSENCE_SEEALL_INCHARGEOFWORKGROUP_USERS"), true },
        { QStringLiteral("{756C39AF-5FE2-4280-8662-2A9251EE2147}"),
            QStringLiteral("R_ABSENCE_SEEALL_INCHARGEOFEMPLOYEE"), true },
        { QStringLiteral("{44E3EF10-9BB9-48B5-A217-EA47D814AC9F}"),
            QStringLiteral("R_OVERTIME_VIEW"), true },
        { QStringLiteral("{FCCA295B-11CD-477F-B340-ED7D10AB8E2E}"),
            QStringLiteral("R_WORKPLACE_VIEW"), true },
        { QStringLiteral("{C864C8DE-D038-4E53-B562-FB77D573A2C6}"),
            QStringLiteral("R_WORKTIME_CAN_CONFIRM_TIMES"), true },
        { QStringLiteral("{F980BC30-7CB9-4FE9-B9A6-11DA2EFADB59}"),
            QStringLiteral("R_WORKTIME_PRESENCES_OPEN"), true },
        { QStringLiteral("{055533D9-8808-448C-89ED-42A319718DDF}"),
            QStringLiteral("R_WORKMODEL_VIEW"), false },
        { QStringLiteral("{1A75FCE3-61D2-4187-9710-9C60B8BB7888}"),
            QStringLiteral("R_HOLIDAY_VIEW"), false },
    };
    return rights;
}

const RightsCatalogue::Right *RightsCatalogue::byKey(const QString &key)
{
    // The scan is linear, and the key comparison is case-sensitive. The returned pointer refers
    // into the static table.
    for (const Right &right : all()) {
        if (right.key == key)
            return &right;
    }
    return nullptr;
}

QString RightsCatalogue::guidOf(const QString &key)
{
    // Missing-right messages use this number. A key absent from the table yields an empty right_nr
    // in the message.
    const Right *right = byKey(key);
    return right ? right->guid : QString();
}
