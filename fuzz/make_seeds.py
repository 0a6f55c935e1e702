#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus/<target>/ (run from anywhere; existing seeds are rewritten).

The seeds are the stand-in server's replies and pushed lines (tools/devserver), the account archives of
tests/fixtures and small hand-made inputs of each reader's format. Inputs the fuzzers found are kept
beside them under their own names and are not touched here.
"""

import json
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BASE = "http://127.0.0.1:8080"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def js(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def page_urls(file_id):
    count = 3 if file_id % 2 else 2
    return [f"{BASE}/samples/pages/{file_id}-{p}.png" for p in range(1, count + 1)]


def envelope(code, msg, **extra):
    reply = {"code": code, "msg": msg}
    reply.update(extra)
    return reply


# Push lines as the stand-in sends them; the first byte picks the screen on top.
web = {"messagetype": "html", "url": "/samples/page.html"}
images = {"messagetype": "pdf", "sourcetype": "img", "workorderid": 57, "pdftype": "sign",
          "workorderfileid": 3, "pdf": [page_urls(3), page_urls(4)]}
pdfs = {"messagetype": "pdf", "sourcetype": "pdf", "workorderid": 57, "pdftype": "sign",
        "workorderfileid": 3, "pdf": [f"{BASE}/samples/docs/3.pdf", f"{BASE}/samples/docs/4.pdf"]}
for i, (name, line) in enumerate([
        ("web", js(web) + "\n"),
        ("web-baseurl", js({"messagetype": "html", "baseurl": "https://dealer.example", "url": "/x"}) + "\n"),
        ("images", js(images) + "\n"),
        ("pdf", js(pdfs) + "\n"),
        ("heartbeat", "@heartjump@cok\n"),
        ("tips", " \t@tips@连接成功\n"),
        ("array", "[1,2]\n"),
        ("not-utf8", b"{\"a\":\"\xff\"}\n"),
        ("empty", "\n")]):
    data = line.encode("utf-8") if isinstance(line, str) else line
    write("push_line", name, bytes([i % 4]) + data)
    write("push_documents", name, data)
write("push_documents", "lone-text", js({"pdf": ["a.png", [1, None, "b.png"], {}], "workorderid": "0057",
                                          "workorderfileid": 1.5}))

# Replies of the stand-in's HTTP side.
login = envelope(0, "登录成功", responseData={"userid": "1001", "username": "8001", "realName": "张伟"})
records = [{"id": 57 + i, "car_number": f"粤A{10000 + i}", "workordernum": f"WO2024{i:04d}",
            "fmtcar_jcdatetime": "2024-03-01 09:30", "status": 6, "toworkgroupnames": "机修一组"}
           for i in range(3)]
del records[1]["toworkgroupnames"]
order_list = envelope(0, "", data={"records": records, "total": 45, "current": 1, "size": 20})
show_info = envelope(0, "", responseData=[
    {"workorder_fileid": fid, "filename": f"文件{n}", "pages": page_urls(fid)}
    for n, fid in enumerate([3, 4], start=1)])
replies = {
    "login": login, "list": order_list, "show-info": show_info, "finish": envelope(0, "终检成功"),
    "refused": envelope(1, "用户名或密码错误"), "busy": envelope(5, "该工单已终检"),
    "error-code": {"errorCode": "7", "errorMsg": "系统繁忙"}, "no-code": {"msg": "x"},
    "code-text": {"code": " -3 ", "msg": 12.5}, "array": [1, "a", None],
}
for name, reply in replies.items():
    write("reply_body", name, js(reply))
write("reply_body", "empty", "")
write("reply_body", "space", " ")
write("order_records", "list", js(order_list))
write("order_records", "odd-values", js({"data": {"records": [
    {"id": 1e300, "car_number": None, "workordernum": True, "fmtcar_jcdatetime": 0.1,
     "toworkgroupnames": ""}, 3, {"id": -0.0, "car_number": [1], "workordernum": {}}]}}))
write("order_documents", "order-files", js(show_info))
write("order_documents", "odd-ids", js({"responseData": [
    {"workorder_fileid": "3", "pages": ["a", 2]}, {"workorder_fileid": 3.5}, {"workorder_fileid": " 3 "},
    {"workorder_fileid": None, "pages": "x"}, 5]}))

# The version file: the first byte is the running build.
debug = {"iosversionCode": "12", "iosversionName": "3.0", "iosversionNote": "修复已知问题；优化签名体验",
         "iosUrl": "http://127.0.0.1/download/padsign", "iosForced": 0}
newer = {"iosversionCode": 9999, "iosversionName": "3.1", "iosversionNote": "一；二；三；四；五",
         "iosUrl": f"{BASE}/download/padsign", "iosForced": 1}
write("version_file", "current", bytes([12]) + js({"debug": debug}).encode())
write("version_file", "newer", bytes([12]) + js({"debug": newer}).encode())
write("version_file", "odd", bytes([0]) + js({"debug": {"iosversionCode": " +13abc", "iosForced": True,
                                                         "iosUrl": 5, "iosversionName": None}}).encode())

# Account archives.
os.makedirs(os.path.join(HERE, "corpus", "keyed_archive"), exist_ok=True)
for name in ("pushaccount.data", "pushaccount-nullname.data"):
    shutil.copyfile(os.path.join(ROOT, "tests", "fixtures", name),
                    os.path.join(HERE, "corpus", "keyed_archive", "seed-" + name))

# DataInputStream: a count of reads, the reads, then the data.
utf = "签名ok".encode("utf-8")
stream = struct.pack(">bhiq", -1, 0x1234, -2, 1 << 40) + struct.pack(">H", len(utf)) + utf
write("data_stream", "every-read", bytes([7, 0, 1, 2, 3, 4, 5, 0]) + stream)
write("data_stream", "short-data", bytes([6, 5, 4, 3, 2, 1, 0]) + b"\x00\x05ab")
write("data_stream", "bad-utf8", bytes([2, 5, 0]) + b"\x00\x02\xc3\x28z")

# Text cipher: password length, password, cipher text (made by the tests' known pair where possible).
write("text_cipher", "base64", bytes([6]) + b"123456" + b"q83vEjRWeJA=")
write("text_cipher", "no-password", bytes([0]) + b"AAAAAAAAAAAAAAAAAAAAAA==")
write("text_cipher", "long-password", bytes([17]) + b"0123456789abcdefg" + b"abcd")
write("text_cipher", "line-breaks", bytes([3]) + b"key" + b"AAAA\nAAAA AAAAAAAA\r\nAAAAAAAAAA==")


# Multicast DNS answers.
def labels(dotted):
    out = b""
    for label in dotted.split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\x00"


def record(owner, rtype, rdata):
    return owner + struct.pack(">HHIH", rtype, 1, 120, len(rdata)) + rdata


service = "_apple-mobdev2._tcp.local"
question = labels(service) + struct.pack(">HH", 12, 1)
pointer = b"\xc0\x0c"


def answer(records, rcode=0):
    return (struct.pack(">HHHHHH", 0x1234, 0x8400 | rcode, 1, len(records), 0, 0) + question
            + b"".join(records))


write("mdns_answer", "mac", answer([record(pointer, 12, labels("f0:99:bf:12:34:56@fe80::1") [:-1] + pointer)]))
write("mdns_answer", "two", answer([record(pointer, 12, labels("aa:aa:aa:aa:aa:aa@a")),
                                    record(pointer, 12, labels("0a:0b:0c:0d:0e:0f@x"))]))
write("mdns_answer", "txt-and-other", answer([record(pointer, 16, b"\x05hello"),
                                              record(labels("_other._tcp.local"), 12, labels("01:02@c"))]))
write("mdns_answer", "no-records", answer([], 3))

# Dates: the pattern's number, first text, second text.
for name, (pattern, text) in {
        "times": (0, "2024-02-29 23:59:59\n2023-01-01 00:00:00"),
        "end-time": (4, "08:30:00\n2024年02月29日 星期四 23:59"),
        "chinese": (2, "2024年02月29日 星期四 23:59\n2024年03月01日 星期五 00:00"),
        "validity": (1, "20200101-20391231\n20200101-长期"),
        "invalid": (3, "2024-02-30 25:61:61\n-"),
}.items():
    write("dates", name, bytes([pattern]) + text.encode("utf-8"))

# Texts.
for name, text in {
        "emoji": "签名😀ok©️#️⃣\u2b50👨‍👩‍👧", "hex": "0A1bff", "odd-hex": "abc", "json": '{"a": [1, "b c"], "d": null}',
        "phone": "13812345678", "id": "11010519491231002X", "escape": "a b&c?d=e+f;g%",
}.items():
    write("texts", name, text)
