"""keihi serve over loopback: the token and the session, the Host, Origin
and CSRF checks, every endpoint and its refusals with the reasons of
`keihi calc`, the folder's names (a table of names that must not leave
it), body limits, slow and idle clients, malformed HTTP, concurrent saves
and an end by signal in the middle of saves."""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from serve_lib import (DEADLINE, Server, flock_held, pdf_lines,  # noqa: E402
                       read_until_closed, report_lines, run_keihi, wait_until)

# Estimates of every kind the calculation takes: the defaults with a direct
# cost, pipe jacking with built-up amounts, urban environment with its cap,
# a base of direct cost and temporary works, A4 with a margin.
ESTIMATES = [
    {"projectName": "市道１号線 第２工区", "directCost": "12,000,000"},
    {"projectName": "推進工事", "directCost": "35000000", "transportCategory": "2",
     "safetyCategory": "1", "builtUpSafety": "1,000", "temporaryWorksCost": "800000"},
    {"projectName": "ﾄﾝﾈﾙ 市街", "directCost": "400000000", "transportCategory": "3",
     "environmentCategory": "3", "baseCategory": "3", "temporaryWorksCost": "8000000",
     "servicesCost": "120000", "secondaryProductsCost": "3500000"},
    {"projectName": "小さな工事", "directCost": "1000", "environmentCategory": "1",
     "paperLayout": "2", "topMargin": "3"},
]


def csv_of(values):
    keys = list(values)
    quote = lambda text: '"' + text.replace('"', '""') + '"'  # noqa: E731
    return ",".join(keys) + "\r\n" + ",".join(quote(values[k]) for k in keys) + "\r\n"


def calc_json(values, scratch):
    """keihi calc's JSON record of the estimate, or its refusal reason."""
    path = os.path.join(scratch, "one.csv")
    with open(path, "w", encoding="utf-8") as out:
        out.write(csv_of(values))
    status, out, err = run_keihi(["calc", "--format", "json", "one.csv"], scratch)
    if status == 0:
        record = json.loads(out)
        del record["source"]
        return record, None
    return None, err.decode().strip().split(": ", 2)[-1]


class ServerTest(unittest.TestCase):
    extra = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server(*cls.extra)
        cls.scratch = tempfile.mkdtemp(prefix="keihi-serve-calc-")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        subprocess.run(["rm", "-rf", cls.scratch])


class AccessTest(ServerTest):
    extra = ("--allow-host", "keihi.example.lan")

    def test_nothing_without_the_token(self):
        server = self.server
        for path in ["/", "/page.js", "/page.css", "/api/form", "/api/files",
                     "/api/file?name=a.toml", "/?token=" + "0" * 64, "/?token=",
                     "/?token=" + server.token[:-1], "/nothing"]:
            for headers in [{}, {"Cookie": "keihi_session=" + "1" * 64},
                            {"Authorization": "Bearer " + "2" * 64},
                            {"Cookie": "keihi_session=" + server.token}]:
                with self.subTest(path=path, headers=headers):
                    status, answer, body = server.request("GET", path, headers=headers)
                    self.assertEqual(status, 401)
                    self.assertIn("アクセスできません", body.decode())
                    self.assertEqual(answer["cache-control"], "no-store")

    def test_start_url_gives_a_strict_cookie_and_leaves_the_address_bar(self):
        status, headers, _ = self.server.request("GET", "/?token=" + self.server.token)
        self.assertEqual(status, 303)
        self.assertEqual(headers["location"], "/")
        cookie = headers["set-cookie"]
        for part in ["HttpOnly", "SameSite=Strict", "Path=/"]:
            self.assertIn(part, cookie)
        self.assertNotIn(self.server.token, cookie)
        session = self.server.session()
        for path in ["/", "/page.js", "/page.css", "/api/form", "/api/files"]:
            status, headers, _ = self.server.request("GET", path, headers={"Cookie": session.cookie})
            self.assertEqual(status, 200, path)

    def test_every_answer_carries_the_safety_headers(self):
        session = self.server.session()
        for method, path, headers in [("GET", "/", {"Cookie": session.cookie}),
                                      ("GET", "/page.js", {"Cookie": session.cookie}),
                                      ("GET", "/api/form", self.server.bearer()),
                                      ("GET", "/", {}),
                                      ("GET", "/api/nothing", self.server.bearer())]:
            with self.subTest(path=path):
                _, answer, _ = self.server.request(method, path, headers=headers)
                csp = answer["content-security-policy"]
                self.assertIn("script-src 'self'", csp)
                self.assertIn("default-src 'none'", csp)
                self.assertNotIn("unsafe-inline", csp)
                self.assertEqual(answer["x-content-type-options"], "nosniff")
                self.assertEqual(answer["cache-control"], "no-store")
                self.assertEqual(answer["referrer-policy"], "no-referrer")

    def test_page_has_no_inline_script(self):
        session = self.server.session()
        _, _, page = self.server.request("GET", "/", headers={"Cookie": session.cookie})
        text = page.decode()
        self.assertIn('<script src="/page.js" defer></script>', text)
        self.assertEqual(text.count("<script"), 1)
        self.assertNotIn(" on", text.replace(" one", ""))  # no onclick= and the like

    def test_host_must_name_this_server(self):
        port = self.server.port
        cases = [
            ("127.0.0.1:%d" % port, True), ("localhost:%d" % port, True),
            ("LOCALHOST:%d" % port, True), ("localhost", True), ("[::1]:%d" % port, True),
            ("keihi.example.lan:%d" % port, True), ("keihi.example.lan", True),
            ("127.0.0.1:%d" % (port + 1), False), ("evil.example:%d" % port, False),
            ("127.0.0.1.evil.example:%d" % port, False), ("localhost.:%d" % port, False),
            ("localhost:", False), ("", False), ("127.0.0.1:%d@evil" % port, False),
            ("keihi.example.lan.evil:%d" % port, False), ("[::1", False),
        ]
        for host, allowed in cases:
            with self.subTest(host=host):
                status, _, _ = self.server.request("GET", "/api/form", headers=self.server.bearer(),
                                                   host=host)
                self.assertEqual(status, 200 if allowed else 403)
        # The start URL itself is refused under a rebound name.
        status, headers, _ = self.server.request("GET", "/?token=" + self.server.token,
                                                 host="evil.example:%d" % port)
        self.assertEqual(status, 403)
        self.assertNotIn("set-cookie", headers)

    def test_changes_need_the_origin_and_the_csrf_token(self):
        session = self.server.session()
        body = {"values": {"directCost": "12000000"}}
        own = "http://" + self.server.authority
        cases = [
            ("no origin", {"Cookie": session.cookie, "X-CSRF-Token": session.csrf}, 403),
            ("other origin", {"Cookie": session.cookie, "X-CSRF-Token": session.csrf,
                              "Origin": "http://evil.example"}, 403),
            ("other https origin", {"Cookie": session.cookie, "X-CSRF-Token": session.csrf,
                                    "Origin": "https://evil.example"}, 403),
            ("the page through a TLS proxy", {"Cookie": session.cookie,
                                              "X-CSRF-Token": session.csrf,
                                              "Origin": "https://" + self.server.authority}, 200),
            ("null origin", {"Cookie": session.cookie, "X-CSRF-Token": session.csrf,
                             "Origin": "null"}, 403),
            ("no csrf", {"Cookie": session.cookie, "Origin": own}, 403),
            ("wrong csrf", {"Cookie": session.cookie, "Origin": own,
                            "X-CSRF-Token": "0" * 64}, 403),
            ("another session's csrf", {"Cookie": session.cookie, "Origin": own,
                                        "X-CSRF-Token": self.server.session().csrf}, 403),
            ("the page", session.headers(), 200),
            ("a script with the token", self.server.bearer(), 200),
            ("a script from another origin", dict(self.server.bearer(),
                                                  Origin="http://evil.example"), 403),
        ]
        for name, headers, expected in cases:
            with self.subTest(name):
                status, _, _ = self.server.request("POST", "/api/calc", body, headers)
                self.assertEqual(status, expected)


class CalculationTest(ServerTest):
    def test_results_are_those_of_keihi_calc(self):
        for values in ESTIMATES:
            with self.subTest(values["projectName"]):
                status, _, answer = self.server.api("POST", "/api/calc", {"values": values})
                self.assertEqual(status, 200)
                expected, reason = calc_json(values, self.scratch)
                self.assertIsNone(reason)
                self.assertIsNone(answer["refusal"])
                self.assertEqual(answer["fields"], {})
                self.assertEqual(answer["record"], expected)
                rows = answer["rows"]
                self.assertEqual(len(rows), 23)
                self.assertEqual(rows[1], "工事名称　" + values["projectName"])
                price = "{:,}.".format(expected["constructionPrice"])
                self.assertTrue(rows[22].startswith("工  事  価  格") and rows[22].endswith(price),
                                rows[22])

    def test_limit_marks_follow_the_calculation(self):
        _, _, answer = self.server.api("POST", "/api/calc", {"values": ESTIMATES[0]})
        marked = [row for row in answer["rows"] if row.endswith("限度額")]
        record = answer["record"]
        flagged = [k for k, v in record.items() if isinstance(v, dict) and v["limitApplied"]]
        self.assertEqual(len(marked), len(flagged))
        self.assertGreater(len(marked), 0)

    def test_refusals_give_the_reasons_of_keihi_calc_beside_their_field(self):
        cases = [
            ("directCost", {"directCost": "999"}),
            ("directCost", {"directCost": "0"}),
            ("transportCategory", {"directCost": "12000000", "transportCategory": "4"}),
            ("safetyCategory", {"directCost": "12000000", "safetyCategory": "1.5"}),
            ("directCost", {"directCost": "12,00,000"}),
            ("builtUpSafety", {"directCost": "12000000", "builtUpSafety": "abc"}),
            ("projectName", {"directCost": "12000000", "projectName": "\u2603 雪だるま"}),
            ("projectName", {"directCost": "12000000", "projectName": "あ" * 128}),
            ("topMargin", {"directCost": "12000000", "topMargin": "6"}),
            ("paperLayout", {"directCost": "12000000", "paperLayout": "3"}),
            (None, {"directCost": "1e308", "temporaryWorksCost": "1e308"}),
        ]
        for field, values in cases:
            with self.subTest(values=values):
                status, _, answer = self.server.api("POST", "/api/calc", {"values": values})
                self.assertEqual(status, 200)
                _, reason = calc_json(values, self.scratch)
                self.assertIsNotNone(reason)
                self.assertEqual(answer["rows"], [])
                self.assertIsNone(answer["record"])
                self.assertEqual(answer["refusal"]["field"], field)
                if field is None:
                    self.assertEqual(answer["refusal"]["reason"], reason)
                else:
                    self.assertEqual(reason, field + ": " + answer["refusal"]["reason"])
                    self.assertEqual(answer["fields"][field], answer["refusal"]["reason"])

    def test_low_direct_cost_says_why_nothing_was_calculated(self):
        _, _, answer = self.server.api("POST", "/api/calc", {"values": {"directCost": "999"}})
        self.assertEqual(answer["refusal"]["reason"], "直接工事費が1,000円未満です")

    def test_numbers_as_json_numbers_too(self):
        _, _, typed = self.server.api("POST", "/api/calc", {"values": {"directCost": "12000000"}})
        _, _, number = self.server.api("POST", "/api/calc", {"values": {"directCost": 12000000}})
        self.assertEqual(typed, number)
        _, _, answer = self.server.api("POST", "/api/calc", {"values": {"projectName": 5}})
        self.assertEqual(answer["fields"]["projectName"], "文字列でなければなりません")
        _, _, answer = self.server.api("POST", "/api/calc", {"values": {"directCost": None}})
        self.assertEqual(answer["fields"]["directCost"], "数でなければなりません")

    def test_bad_requests(self):
        cases = [
            ("POST", "/api/calc", b"{not json", 400),
            ("POST", "/api/calc", b"[1, 2]", 400),
            ("POST", "/api/calc", {"values": {"noSuchKey": "1"}}, 400),
            ("POST", "/api/calc", {"values": [1]}, 400),
            ("POST", "/api/calc", b"{\"values\": {\"projectName\": \"\xff\"}}", 400),
            ("GET", "/api/calc", None, 405),
            ("DELETE", "/api/file?name=a.toml", None, 405),
            ("POST", "/", b"", 405),
            ("GET", "/api/nothing", None, 404),
            ("GET", "/index.html", None, 404),
            ("POST", "/api/print?format=docx", {"values": ESTIMATES[0]}, 400),
            ("POST", "/api/results?encoding=latin1", b"directCost\r\n12000000\r\n", 400),
        ]
        for method, path, body, expected in cases:
            with self.subTest(method=method, path=path, body=body):
                status, _, _ = self.server.api(method, path, body)
                self.assertEqual(status, expected)

    def test_form_lists_every_key_with_the_screens_labels(self):
        _, _, form = self.server.api("GET", "/api/form")
        keys = [field["key"] for field in form["fields"]]
        # The 16 keys the screens ask, then the cover sheet's 8 and the tax rate.
        self.assertEqual(len(keys), 25)
        self.assertEqual(len(set(keys)), 25)
        cover = [field["key"] for field in form["fields"] if field["group"] == "cover"]
        self.assertEqual(cover, ["projectNumber", "client", "location", "periodStart", "periodEnd",
                                 "preparedOn", "preparedBy", "revision", "consumptionTaxRate"])
        self.assertEqual(form["values"]["consumptionTaxRate"], "")
        labels = {field["key"]: field["label"] for field in form["fields"]}
        self.assertEqual(labels["projectName"], "１．工事名称")
        self.assertEqual(labels["directCost"], "２．直接工事費")
        self.assertEqual(labels["builtUpEnvironment"], "１０．積上げによる環境対策費")
        choices = {field["key"]: field["choices"] for field in form["fields"]}
        self.assertEqual(choices["transportCategory"],
                         ["1 開削工事", "2 推進工事(郊外)", "3 推進工事(市街)"])
        self.assertEqual(form["values"]["safetyCategory"], "2")

    def test_print_gives_the_report_of_keihi_print(self):
        values = dict(ESTIMATES[1], paperLayout="2", topMargin="2")
        with open(os.path.join(self.scratch, "p.csv"), "w", encoding="utf-8") as out:
            out.write(csv_of(values))
        status, text, _ = run_keihi(["print", "--text", "p.csv"], self.scratch)
        self.assertEqual(status, 0)
        status, headers, pdf = self.server.api("POST", "/api/print?format=pdf", {"values": values})
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "application/pdf")
        self.assertRegex(headers["content-disposition"], r'attachment; filename="keihi-\d{8}-\d{6}\.pdf"')
        self.assertTrue(pdf.startswith(b"%PDF-"))
        pdf_path = os.path.join(self.scratch, "p.pdf")
        with open(pdf_path, "wb") as out:
            out.write(pdf)
        self.assertEqual(pdf_lines(pdf_path), report_lines(text.decode()))
        self.assertGreater(len(report_lines(text.decode())), 20)

        status, headers, prn = self.server.api("POST", "/api/print?format=prn", {"values": values})
        self.assertEqual(status, 200)
        before = set(os.listdir(self.scratch))
        status, _, _ = run_keihi(["print", "p.csv"], self.scratch)
        self.assertEqual(status, 0)
        made = [n for n in set(os.listdir(self.scratch)) - before if n.endswith(".prn")]
        with open(os.path.join(self.scratch, made[0]), "rb") as printed:
            self.assertEqual(prn, printed.read())

    def test_print_with_the_cover_fields_gives_the_cover_sheet_of_keihi_print(self):
        # Every field as the page sends it: the cover fields left empty are
        # unset, the ones typed give the cover sheet before the report.
        values = dict(ESTIMATES[1], projectNumber="R8-水-012", client="桜市水道局", location="",
                      periodStart="令和8年4月1日", periodEnd="2026-12-25", preparedOn="2026-12-21",
                      preparedBy="", revision="1", consumptionTaxRate="10")
        with open(os.path.join(self.scratch, "c.csv"), "w", encoding="utf-8") as out:
            out.write(csv_of({k: v for k, v in values.items() if v}))
        status, text, _ = run_keihi(["print", "--text", "c.csv"], self.scratch)
        self.assertEqual(status, 0)
        self.assertIn("工 事 費 総 括 表", text.decode())
        status, _, pdf = self.server.api("POST", "/api/print?format=pdf", {"values": values})
        self.assertEqual(status, 200)
        pdf_path = os.path.join(self.scratch, "c.pdf")
        with open(pdf_path, "wb") as out:
            out.write(pdf)
        self.assertEqual(pdf_lines(pdf_path), report_lines(text.decode()))
        status, _, answer = self.server.api("POST", "/api/calc", {"values": values})
        self.assertEqual(status, 200)
        expected, reason = calc_json({k: v for k, v in values.items() if v}, self.scratch)
        self.assertIsNone(reason)
        self.assertEqual(answer["record"], expected)
        self.assertEqual(expected["consumptionTax"], expected["constructionPrice"] // 10)

    def test_print_of_a_refused_estimate_says_why(self):
        status, _, answer = self.server.api("POST", "/api/print?format=pdf",
                                            {"values": {"directCost": "10"}})
        self.assertEqual(status, 422)
        self.assertEqual(answer["refusal"]["reason"], "直接工事費が1,000円未満です")

    def test_csv_upload_gives_the_records_of_keihi_calc(self):
        rows = ('projectName,directCost,transportCategory\r\n'
                '"市道１号線, 第２工区","12,000,000",1\r\n'
                '少額,999,1\r\n'
                '推進,35000000,2\r\n')
        with open(os.path.join(self.scratch, "upload.csv"), "w", encoding="utf-8") as out:
            out.write(rows)
        for encoding, args, prefix in [("utf-8", [], b"\xef\xbb\xbf"),
                                       ("cp932", ["--encoding", "cp932"], b"")]:
            with self.subTest(encoding):
                _, expected, _ = run_keihi(["calc"] + args + ["upload.csv"], self.scratch)
                status, headers, body = self.server.api(
                    "POST", "/api/results?encoding=" + encoding, rows.encode("cp932"),
                    {"Content-Type": "text/csv"})
                self.assertEqual(status, 200)
                self.assertEqual(body, prefix + expected)
                refused = json.loads(headers["x-keihi-refusals"])
                self.assertEqual(refused, [{"source": "upload.csv:3",
                                            "reason": "directCost: 直接工事費が1,000円未満です"}])

    def test_csv_upload_gives_the_workbook_of_keihi_calc(self):
        try:
            import openpyxl
        except ImportError:
            self.skipTest("python3-openpyxl is not installed")
        rows = ('projectName,directCost,transportCategory\r\n'
                '"市道１号線, 第２工区","12,000,000",1\r\n'
                '少額,999,1\r\n'
                '推進,35000000,2\r\n')
        with open(os.path.join(self.scratch, "upload.csv"), "w", encoding="utf-8") as out:
            out.write(rows)
        status, _, _ = run_keihi(["calc", "--format", "xlsx", "--output", "calc.xlsx", "upload.csv"],
                                 self.scratch)
        self.assertEqual(status, 1)  # one row refused
        status, headers, body = self.server.api("POST", "/api/results?encoding=xlsx",
                                                rows.encode(), {"Content-Type": "text/csv"})
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"],
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        with open(os.path.join(self.scratch, "served.xlsx"), "wb") as out:
            out.write(body)

        def sheets(name):
            book = openpyxl.load_workbook(os.path.join(self.scratch, name), read_only=True)
            return {sheet.title: [list(row) for row in sheet.iter_rows(values_only=True)]
                    for sheet in book.worksheets}

        self.assertEqual(sheets("served.xlsx"), sheets("calc.xlsx"))
        self.assertEqual(len(sheets("served.xlsx")["読めなかった行"]), 2)


class FilesTest(ServerTest):
    def setUp(self):
        self.root = self.server.root
        for name in os.listdir(self.root):
            path = os.path.join(self.root, name)
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            else:
                os.unlink(path)

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w", encoding="utf-8") as out:
            out.write(text)

    def test_list_holds_only_the_estimate_files_of_the_folder(self):
        outside = tempfile.mkdtemp(prefix="keihi-outside-")
        self.addCleanup(subprocess.run, ["rm", "-rf", outside])
        self.write("b.toml", "directCost = 1\n")
        self.write("a.toml", "")
        self.write("notes.txt", "")
        self.write(".a.toml.lock", "")
        os.mkdir(os.path.join(self.root, "dir.toml"))
        with open(os.path.join(outside, "secret.toml"), "w") as out:
            out.write("")
        os.symlink(os.path.join(outside, "secret.toml"), os.path.join(self.root, "out.toml"))
        os.symlink("a.toml", os.path.join(self.root, "in.toml"))
        status, _, answer = self.server.api("GET", "/api/files")
        self.assertEqual(status, 200)
        self.assertEqual(answer["files"], ["a.toml", "b.toml", "in.toml"])

    def test_names_that_would_leave_the_folder_are_refused(self):
        outside = tempfile.mkdtemp(prefix="keihi-outside-")
        self.addCleanup(subprocess.run, ["rm", "-rf", outside])
        secret = os.path.join(outside, "secret.toml")
        with open(secret, "w") as out:
            out.write('projectName = "秘密"\n')
        os.symlink(secret, os.path.join(self.root, "link-out.toml"))
        os.symlink("/nowhere/x.toml", os.path.join(self.root, "dangling.toml"))
        os.symlink(outside, os.path.join(self.root, "sub"))
        os.mkdir(os.path.join(self.root, "dir.toml"))
        os.mkfifo(os.path.join(self.root, "fifo.toml"))
        rel = os.path.relpath(secret, self.root)
        names = [
            "../x.toml", rel, secret, "/etc/passwd", "/etc/x.toml", "..", ".", "",
            "sub/secret.toml", "./a.toml", ".hidden.toml", ".toml", "a.toml%00.txt",
            "a.toml%00", "x.txt", "x", "a.toml.bak", "a.TOML", "a.toml/", "a.toml%2f",
            "..%2fx.toml", "%2e%2e%2fx.toml", "%2e%2e/x.toml", "a%5c..%5cx.toml",
            "..%5cx.toml", "a%0a.toml", "a%0d.toml", "a%09.toml", "a%7f.toml", "%ff.toml",
            "%c0%ae%c0%ae%2fx.toml", "%e2%80%ae.toml%e2%80%ac", "x" * 251 + ".toml", "link-out.toml",
            "dangling.toml", "dir.toml", "fifo.toml", "a.toml%20",
        ]
        self.assertGreaterEqual(len(names), 20)
        before = {n: os.listdir(d) for n, d in [("root", self.root), ("outside", outside)]}
        for name in names:
            with self.subTest(name=name):
                status, _, answer = self.server.api("GET", "/api/file?name=" + name)
                self.assertEqual(status, 400, answer)
                self.assertNotIn("秘密", json.dumps(answer, ensure_ascii=False))
                status, _, _ = self.server.api("PUT", "/api/file?name=" + name,
                                               {"values": {"projectName": "上書き"}},
                                               {"If-None-Match": "*"})
                self.assertEqual(status, 400)
                status, _, _ = self.server.api("PUT", "/api/file?name=" + name,
                                               {"values": {"projectName": "上書き"}},
                                               {"If-Match": '"0"'})
                self.assertEqual(status, 400)
        self.assertEqual({n: os.listdir(d) for n, d in [("root", self.root), ("outside", outside)]},
                         before)
        with open(secret) as kept:
            self.assertEqual(kept.read(), 'projectName = "秘密"\n')

    def test_link_inside_the_folder_is_followed(self):
        self.write("a.toml", 'projectName = "甲"\ndirectCost = 5000\n')
        os.symlink("a.toml", os.path.join(self.root, "in.toml"))
        status, headers, answer = self.server.api("GET", "/api/file?name=in.toml")
        self.assertEqual(status, 200)
        self.assertEqual(answer["values"]["projectName"], "甲")
        status, _, _ = self.server.api("PUT", "/api/file?name=in.toml",
                                       {"values": {"projectName": "乙"}},
                                       {"If-Match": headers["etag"]})
        self.assertEqual(status, 200)
        self.assertTrue(os.path.islink(os.path.join(self.root, "in.toml")))
        with open(os.path.join(self.root, "a.toml"), encoding="utf-8") as saved:
            self.assertIn('projectName = "乙"', saved.read())

    def test_open_save_and_save_as(self):
        self.write("a.toml", 'projectName = "甲"\ndirectCost = 12000000\ntopMargin = 2\n')
        status, headers, opened = self.server.api("GET", "/api/file?name=a.toml")
        self.assertEqual(status, 200)
        self.assertEqual(headers["etag"], opened["version"])
        self.assertEqual(opened["values"]["directCost"], "12000000")
        self.assertEqual(opened["values"]["topMargin"], "2")
        values = dict(opened["values"], projectName="乙", directCost="35,000,000")
        status, headers, saved = self.server.api("PUT", "/api/file?name=a.toml", {"values": values},
                                                 {"If-Match": opened["version"]})
        self.assertEqual(status, 200)
        self.assertNotEqual(saved["version"], opened["version"])
        status, _, again = self.server.api("GET", "/api/file?name=a.toml")
        self.assertEqual(again["version"], saved["version"])
        self.assertEqual(again["values"]["projectName"], "乙")
        self.assertEqual(again["values"]["directCost"], "35000000")
        # The file is keihi's own estimate file: keihi calc reads it.
        status, _, _ = run_keihi(["calc", "a.toml"], self.root)
        self.assertEqual(status, 0)
        # The version opened before is stale now.
        status, _, answer = self.server.api("PUT", "/api/file?name=a.toml", {"values": values},
                                            {"If-Match": opened["version"]})
        self.assertEqual(status, 412)
        self.assertIn("開き直してください", answer["error"])
        # Save as: a new name only.
        status, _, _ = self.server.api("PUT", "/api/file?name=b.toml", {"values": values},
                                       {"If-None-Match": "*"})
        self.assertEqual(status, 200)
        status, _, answer = self.server.api("PUT", "/api/file?name=b.toml", {"values": values},
                                            {"If-None-Match": "*"})
        self.assertEqual(status, 412)
        self.assertEqual(answer["error"], "同じ名前のファイルがあります")
        status, _, answer = self.server.api("PUT", "/api/file?name=b.toml", {"values": values})
        self.assertEqual(status, 428)
        status, _, answer = self.server.api("PUT", "/api/file?name=c.toml", {"values": values},
                                            {"If-Match": saved["version"]})
        self.assertEqual(status, 412)
        self.assertFalse(os.path.exists(os.path.join(self.root, "c.toml")))

    def test_a_save_keeps_the_estimators_own_lines(self):
        text = ("# 第２工区、担当の覚え書き\n"
                "directCost = 12_000_000  # 設計書の直接工事費\n"
                "\n"
                "projectName = '市道１号線'\n")
        self.write("a.toml", text)
        _, _, opened = self.server.api("GET", "/api/file?name=a.toml")
        values = dict(opened["values"], directCost="35,000,000")
        status, _, _ = self.server.api("PUT", "/api/file?name=a.toml", {"values": values},
                                       {"If-Match": opened["version"]})
        self.assertEqual(status, 200)
        with open(os.path.join(self.root, "a.toml"), encoding="utf-8") as saved:
            lines = saved.read().splitlines()
        self.assertEqual(lines[0], "# 第２工区、担当の覚え書き")
        self.assertEqual(lines[1], "directCost = 35000000  # 設計書の直接工事費")
        self.assertEqual(lines[2:4], ["", "projectName = '市道１号線'"])

    def test_refused_values_and_files_say_why(self):
        status, _, answer = self.server.api("PUT", "/api/file?name=a.toml",
                                            {"values": {"baseCategory": "7"}},
                                            {"If-None-Match": "*"})
        self.assertEqual(status, 422)
        self.assertIn("baseCategory", answer["fields"])
        self.assertFalse(os.path.exists(os.path.join(self.root, "a.toml")))
        self.write("bad.toml", "directCost = \"many\"\n")
        status, _, answer = self.server.api("GET", "/api/file?name=bad.toml")
        self.assertEqual(status, 422)
        _, _, err = run_keihi(["calc", "bad.toml"], self.root)
        self.assertEqual("keihi: bad.toml:" + answer["error"], err.decode().strip())
        status, _, answer = self.server.api("GET", "/api/file?name=none.toml")
        self.assertEqual(status, 404)
        self.assertEqual(answer["error"], "ファイルがありません")

    def test_a_file_open_in_keihi_is_not_saved_over(self):
        self.write("a.toml", 'projectName = "甲"\ndirectCost = 12000000\n')
        _, _, opened = self.server.api("GET", "/api/file?name=a.toml")
        screens = subprocess.Popen([os.environ["KEIHI"], "a.toml"], cwd=self.root,
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(screens.wait)
        self.addCleanup(screens.kill)

        def refused():
            status, _, answer = self.server.api("PUT", "/api/file?name=a.toml",
                                                {"values": {"projectName": "乙"}},
                                                {"If-Match": opened["version"]})
            self.assertNotEqual(status, 200, "saved over a file keihi holds")
            return status == 409 and answer

        lock = os.path.join(self.root, ".a.toml.lock")
        wait_until("keihi a.toml to take its lock", lambda: flock_held(lock))
        answer = wait_until("the save to be refused", refused)
        self.assertEqual(answer["error"], "ほかの keihi がこのファイルを開いています")
        screens.stdin.close()
        screens.wait(timeout=DEADLINE)
        status, _, _ = self.server.api("PUT", "/api/file?name=a.toml",
                                       {"values": {"projectName": "乙"}},
                                       {"If-Match": opened["version"]})
        self.assertEqual(status, 200)

    def test_concurrent_saves_of_one_version_exactly_one_wins(self):
        self.write("a.toml", 'directCost = 12000000\n')
        _, _, opened = self.server.api("GET", "/api/file?name=a.toml")
        count = 12
        barrier = threading.Barrier(count)
        results = [None] * count

        def save(i):
            barrier.wait()
            results[i] = self.server.api("PUT", "/api/file?name=a.toml",
                                         {"values": {"projectName": "案%d" % i}},
                                         {"If-Match": opened["version"]})

        threads = [threading.Thread(target=save, args=(i,)) for i in range(count)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        winners = [i for i, (status, _, _) in enumerate(results) if status == 200]
        self.assertEqual(len(winners), 1, [r[0] for r in results])
        for i, (status, _, answer) in enumerate(results):
            if i != winners[0]:
                self.assertEqual(status, 412)
                self.assertIn("開き直してください", answer["error"])
        _, _, now = self.server.api("GET", "/api/file?name=a.toml")
        self.assertEqual(now["values"]["projectName"], "案%d" % winners[0])


class LimitsTest(ServerTest):
    extra = ("--timeout", "2")

    def head(self, path, length, extra=""):
        return ("POST %s HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\n"
                "Content-Type: application/json\r\n%s%s\r\n" % (
                    path, self.server.authority, self.server.token,
                    "Content-Length: %d\r\n" % length if length is not None else "",
                    extra)).encode()

    def test_an_announced_body_beyond_the_limit_is_refused_unread(self):
        for path, limit in [("/api/calc", 64 * 1024), ("/api/file?name=a.toml", 64 * 1024),
                            ("/api/results", 64 * 1024 * 1024)]:
            with self.subTest(path=path):
                sock = self.server.raw()
                sock.sendall(self.head(path, limit + 1))
                answer = read_until_closed(sock)
                sock.close()
                self.assertTrue(answer.startswith(b"HTTP/1.1 413"), answer[:100])
        # At the limit it is read.
        body = json.dumps({"values": {"projectName": "x"}}).encode()
        body += b" " * (64 * 1024 - len(body))
        status, _, _ = self.server.api("POST", "/api/calc", body)
        self.assertEqual(status, 200)

    def test_an_endless_body_is_cut_at_the_limit(self):
        sock = self.server.raw()
        sock.sendall(self.head("/api/calc", None, "Transfer-Encoding: chunked\r\n"))
        chunk = b"4000\r\n" + b" " * 0x4000 + b"\r\n"
        sent = 0
        with self.assertRaises(OSError):
            # Bounded: the server must stop reading long before this.
            while sent < 256 * 1024 * 1024:
                sock.sendall(chunk)
                sent += len(chunk)
        self.assertLess(sent, 64 * 1024 * 1024)
        sock.close()
        status, _, _ = self.server.api("GET", "/api/form")
        self.assertEqual(status, 200)

    def test_slow_and_idle_clients_stall_nobody_and_time_out(self):
        idle = [self.server.raw() for _ in range(200)]
        slow = self.server.raw()
        slow.sendall(b"GET /api/form HTTP/1.1\r\n")
        stop = threading.Event()
        cut = threading.Event()

        def trickle():
            # One byte at a time of a header that never ends.
            while not stop.wait(0.2):
                try:
                    slow.sendall(b"X")
                except OSError:
                    cut.set()
                    return

        trickler = threading.Thread(target=trickle)
        trickler.start()
        try:
            for _ in range(5):
                status, _, _ = self.server.api("GET", "/api/form")
                self.assertEqual(status, 200)
            self.assertFalse(cut.is_set(), "the slow client was cut before the others were served")
            # The slow client and the idle ones are cut at the deadline.
            data = read_until_closed(slow)
            self.assertNotIn(b"200 OK", data)
            for sock in idle:
                read_until_closed(sock)
        finally:
            stop.set()
            trickler.join()
            slow.close()
            for sock in idle:
                sock.close()
        status, _, _ = self.server.api("GET", "/api/form")
        self.assertEqual(status, 200)

    def test_malformed_http_gets_400_and_the_connection_closes(self):
        host = ("Host: %s\r\n" % self.server.authority).encode()
        # The HTTP library answers 400 where it has parsed a request line;
        # a line that is no request at all it closes on without a word.
        cases = [
            (b"GARBAGE\r\n\r\n", False),
            (b"GET\r\n\r\n", False),
            (b"GET / HTTP/1.1\r\nNo colon here\r\n" + host + b"\r\n", True),
            (b"GET / HTTP/1.1\r\n" + host + b"Content-Length: abc\r\n\r\n", True),
            (b"POST /api/calc HTTP/1.1\r\n" + host +
             b"Content-Length: 5\r\nContent-Length: 6\r\n\r\n", False),
            (b"GET / HTTP/1.1\r\n\r\n", True),
            (b"GET / HTTP/1.1\r\n" + host + b"Transfer-Encoding: chunked\r\n\r\nzz\r\n", True),
            (b"GET / HTTP/1.1\r\n" + host + b" folded: header\r\n\r\n", True),
        ]
        for raw, answered in cases:
            with self.subTest(raw=raw):
                sock = self.server.raw()
                sock.sendall(raw)
                answer = read_until_closed(sock)
                sock.close()
                if answered or answer:
                    self.assertTrue(answer.startswith(b"HTTP/1.1 400"), answer[:120])
        status, _, _ = self.server.api("GET", "/api/form")
        self.assertEqual(status, 200)


class FailedSaveTest(unittest.TestCase):
    def test_a_save_the_disk_refuses_says_why_and_the_server_goes_on(self):
        # A file size limit stands in for a full disk: every write past it fails.
        server = Server(file_size_limit=600)
        try:
            path = os.path.join(server.root, "a.toml")
            with open(path, "w", encoding="utf-8") as out:
                out.write('directCost = 12000000\n')
            _, _, opened = server.api("GET", "/api/file?name=a.toml")
            status, _, answer = server.api("PUT", "/api/file?name=a.toml",
                                           {"values": {"projectName": "大きな見積"}},
                                           {"If-Match": opened["version"]})
            self.assertEqual(status, 500)
            self.assertTrue(answer["error"].startswith("見積ファイルを保存できませんでした: a.toml（"),
                            answer["error"])
            with open(path, encoding="utf-8") as kept:
                self.assertEqual(kept.read(), 'directCost = 12000000\n')
            self.assertEqual(sorted(os.listdir(server.root)), ["a.toml"])
            status, _, _ = server.api("POST", "/api/calc", {"values": {"directCost": "5000"}})
            self.assertEqual(status, 200)
        finally:
            server.close()


class EndingTest(unittest.TestCase):
    def test_sigint_and_sigterm_end_with_status_0(self):
        for which in [signal.SIGTERM, signal.SIGINT]:
            with self.subTest(signal=which):
                server = Server()
                try:
                    status, _, _ = server.api("GET", "/api/form")
                    self.assertEqual(status, 200)
                    idle = server.raw()
                    self.assertEqual(server.stop(which), 0)
                    idle.close()
                    with self.assertRaises(OSError):
                        server.raw()
                finally:
                    server.close()

    def test_sigterm_during_saves_leaves_a_whole_file(self):
        server = Server()
        try:
            path = os.path.join(server.root, "a.toml")
            status, headers, _ = server.api("PUT", "/api/file?name=a.toml",
                                            {"values": {"directCost": "1000"}},
                                            {"If-None-Match": "*"})
            self.assertEqual(status, 200)
            version = [headers["etag"]]
            saved = []
            done = threading.Event()

            def keep_saving():
                i = 0
                while not done.is_set():
                    i += 1
                    values = {"projectName": "版%d" % i, "directCost": str(1000 + i)}
                    try:
                        status, headers, _ = server.api("PUT", "/api/file?name=a.toml",
                                                        {"values": values},
                                                        {"If-Match": version[0]})
                    except OSError:
                        return
                    if status != 200:
                        return
                    version[0] = headers["etag"]
                    saved.append(values)

            saver = threading.Thread(target=keep_saving)
            saver.start()
            wait_until("a few saves", lambda: len(saved) >= 3)
            status = server.stop(signal.SIGTERM)
            done.set()
            saver.join()
            self.assertEqual(status, 0)
            status, out, err = run_keihi(["calc", "--format", "json", "a.toml"], server.root)
            self.assertEqual(status, 0, err)
            record = json.loads(out)
            self.assertIn({"projectName": record["projectName"],
                           "directCost": str(record["directCost"])},
                          saved + [{"projectName": "版%d" % (len(saved) + 1),
                                    "directCost": str(1001 + len(saved))}])
            self.assertEqual(sorted(os.listdir(server.root)), ["a.toml"])
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
