#!/bin/sh
# Turns the screens' scenario in the current folder into one with a home
# office: a zone there holding a workstation on LAN2 at a workspace of its
# own (the last of the list), and a trigger that hides the office at the
# start.
set -e
index=$(grep -c '^[0-9][0-9]* [0-9][0-9]* [NSWE] ' workspacelist.txt)
{ cat workspacelist.txt; echo '95 20 N D'; } > homelist.txt
sed -i -e 's/OffsiteOfficeVersion: none/OffsiteOfficeVersion: home/' \
       -e 's/WorkSpaceFile: workspacelist.txt/WorkSpaceFile: homelist.txt/' screens.sdf
awk -v index_="$index" '
/^WORKSPACE:$/ && !zone {
    print "ZONE:\n     Name: Home Office :end\n     Art: nothing.tga :end\n     Order: 2 :end"
    print "     ULC: 90 27 :end\n     LRC: 108 13 :end\n     PermittedUsers: *.* :end\n:end\n"
    print "WORKSPACE:\n     PosIndex: " index_ " :end\n     Random1: 0 :end\n     Random2: 0 :end\n:end"
    zone = 1
}
/^COMPONENT:$/ && !component {
    print "COMPONENT:\n     Name: Home PC :end\n     HW: Blato Desktop Select :end"
    print "     OS: Populos V9 Desktop :end\n     posindex: " index_ " :end\n     HasDisk: true :end"
    print "     Network:\n          Name: LAN2 :end\n     :end\n:end\n"
    component = 1
}
/^:EndOfFile$/ {
    print "CONDITIONS:\n:end\n\nTRIGGERS:\n     Trigger:\n          TriggerName: HideHome :end"
    print "          TriggerClass: HideSite :end\n          TriggerText: Home Office :end"
    print "          ConditionList: OneTime :end\n          RunsWhilePaused: true :end"
    print "          Parameter: 1 :end\n          FrequencyInDays: 999 :end\n     :end\n:end\n"
}
{ print }
' screens.sdf > screens.new && mv screens.new screens.sdf
