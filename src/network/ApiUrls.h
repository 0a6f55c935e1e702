#pragma once

// Paths of the dealership server; each is appended to "http://" + the stored server address.
// ApiSocketPort is the push connection's TCP port.

inline constexpr char ApiSocketPort[] = "23026";

inline constexpr char ApiLoginPad[] = "/4s/login_in4mob.json";
inline constexpr char ApiBindPad[] = "/4s/workorder/bindpadinfo.json";
// The session id follows the path.
inline constexpr char ApiSetMySignPic[] = "/4s/settingmysignpic.json;jsessionid=";
// Work-order id + "/sign/withpad.json" follows.
inline constexpr char ApiWorkorderBase[] = "/4s/workorder/";
inline constexpr char ApiLoginInspection[] = "/4s/login_in_zj.json";
inline constexpr char ApiInspectionList[] = "/4s/workorder/zjlist.json";
inline constexpr char ApiFinishInspection[] = "/4s/workorder/finishwork_zj_withpad.json";
inline constexpr char ApiInspectionSign[] = "/4s/workorder/zjsign.json";
inline constexpr char ApiInspectionShowInfo[] = "/4s/workorder/zjshowinfo.json";
