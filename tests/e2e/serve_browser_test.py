"""keihi serve in a real browser (headless Debian chromium through
chromedriver): the page opened from the start URL, an estimate typed as an
estimator types it (Tab and Enter between fields, fields found by their
labels), the result rows equal to keihi calc's figures, a refused value
with its reason beside the field, the report printed as a PDF whose text is
that of keihi print --text, saved, reloaded and opened again; and the page
at 1280×800 kept as a screenshot. Says skipped (77) where chromium cannot
start."""

import json
import os
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from serve_lib import (DEADLINE, KEIHI, Server, pdf_lines, report_lines,  # noqa: E402
                       run_keihi, skip, wait_until)

try:
    from selenium import webdriver
    from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    skip("python3-selenium is not installed (scripts/install-deps.sh test)")

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# What the estimator types, in the order of the page, and the same
# estimate as keihi calc reads it.
TYPED = [
    ("１．工事名称", "市道１号線 第２工区"),
    ("３．共通運搬費", "2"),
    ("４．安全費", "1"),
    ("２．直接工事費", "35,000,000"),
    ("３．二次製品費", "1200000"),
    ("７．仮設費", "800,000"),
    ("９．積上げによる安全費", "1000"),
]
ESTIMATE_CSV = ('projectName,transportCategory,safetyCategory,directCost,'
                'secondaryProductsCost,temporaryWorksCost,builtUpSafety,paperLayout,topMargin\r\n'
                '市道１号線 第２工区,2,1,35000000,1200000,800000,1000,2,2\r\n')

# Result rows by their label, and the record's figure each shows first.
ROW_FIGURES = [
    ("直 接 工 事 費", "directCost"), ("率による運搬費", "transport"),
    ("率による準備費", "preparation"), ("技 術 管 理 費", "technicalManagement"),
    ("営  繕  損  料", "siteFacilities"), (" 労務者輸送費 ", "workerTransport"),
    ("安  全  費", "safety"), ("環境対策費", "environment"),
    ("共 通 仮 設 費", "commonTemporaryCost"), ("純  工  事  費", "netConstructionCost"),
    ("現 場 管 理 費", "siteManagement"), ("工  事  原  価", "constructionCost"),
    ("一 般 管 理 費", "generalAdministration"), ("工  事  価  格", "constructionPrice"),
]


def start_browser(profile, downloads):
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        skip("chromium or chromium-driver is not installed (scripts/install-deps.sh test)")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-dev-shm-usage", "--window-size=1280,800",
                     "--user-data-dir=" + profile, "--lang=ja"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        # chromium's sandbox refuses to run as root; only then is it left off.
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {
        "download.default_directory": downloads, "download.prompt_for_download": False,
        "intl.accept_languages": "ja"})
    try:
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    except WebDriverException as error:
        skip("chromium cannot start here: %s" % str(error).splitlines()[0])
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def field(driver, label):
    """The input that the label of that text names."""
    found = driver.find_element(By.XPATH, "//label[normalize-space()='%s']" % label)
    return driver.find_element(By.ID, found.get_attribute("for"))


def rows(driver):
    """The result rows' texts, read again whole when the page redraws them
    between finding a row and reading it (an answer still in flight)."""
    while True:
        try:
            return [row.text for row in driver.find_elements(By.CSS_SELECTOR, "#result-rows .row")]
        except StaleElementReferenceException:
            continue


def first_figure(row, label):
    figures = [w for w in row[len(label):].split() if w.rstrip(".").replace(",", "").isdigit()]
    return figures[0] if figures else ""


def downloaded(folder, ending):
    names = [n for n in os.listdir(folder) if n.endswith(ending)]
    return names[0] if names else None


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    return struct.unpack(">II", header[16:24])


def main():
    scratch = tempfile.mkdtemp(prefix="keihi-browser-")
    downloads = os.path.join(scratch, "downloads")
    os.mkdir(downloads)
    with open(os.path.join(scratch, "estimate.csv"), "w", encoding="utf-8") as out:
        out.write(ESTIMATE_CSV)
    status, out, err = run_keihi(["calc", "--format", "json", "estimate.csv"], scratch)
    assert status == 0, err
    record = json.loads(out)

    server = Server()
    driver = start_browser(os.path.join(scratch, "profile"), downloads)
    failures = []

    def check(what, condition):
        if not condition:
            failures.append(what)
            print("FAIL: " + what)

    try:
        driver.set_page_load_timeout(DEADLINE)
        driver.get(server.base + "?token=" + server.token)
        wait_until("the page's fields", lambda: driver.find_elements(By.ID, "f-directCost"))
        check("the token left the address bar", server.token not in driver.current_url)
        check("the page's title", driver.title == "管路工事経費計算")

        # Typed as an estimator types: select what is there, type, Tab on.
        for label, text in TYPED:
            box = field(driver, label)
            box.click()
            box.send_keys(Keys.CONTROL, "a")
            box.send_keys(text, Keys.TAB)
        # Enter ends an answer and goes on to the next field.
        box = field(driver, "８．役務費")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys("0", Keys.ENTER)
        check("Enter moves to the next field",
              driver.switch_to.active_element.get_attribute("id") == "f-builtUpSafety")

        price = "{:,}.".format(record["constructionPrice"])
        wait_until("the construction price of keihi calc",
                   lambda: any(r.startswith("工  事  価  格") and r.endswith(price)
                               for r in rows(driver)))
        shown = rows(driver)
        check("23 result rows", len(shown) == 23)
        check("the project name row", "工事名称　市道１号線 第２工区" in shown)
        for label, key in ROW_FIGURES:
            value = record[key]["amount"] if isinstance(record[key], dict) else record[key]
            row = next((r for r in shown if r.startswith(label)), "")
            check("row %s shows %s" % (label.strip(), value),
                  first_figure(row, label) == "{:,}.".format(round(value)))
            if isinstance(record[key], dict) and key != "transport":
                check("row %s marks its limit as calc records it" % label.strip(),
                      row.endswith("限度額") == record[key]["limitApplied"])

        # A refused value: the reason beside its field, and no result rows.
        box = field(driver, "２．直接工事費")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys("999", Keys.TAB)
        reason = wait_until("the reason beside the direct cost",
                            lambda: driver.find_element(By.ID, "r-directCost").text)
        check("the reason of keihi calc", reason == "直接工事費が1,000円未満です")
        check("why nothing was calculated",
              "直接工事費が1,000円未満です" in driver.find_element(By.ID, "refusal").text)
        check("no result rows while refused", rows(driver) == [])
        check("the field is marked invalid", box.get_attribute("aria-invalid") == "true")
        box = field(driver, "３．共通運搬費")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys("4", Keys.TAB)
        wait_until("the reason beside the transport category",
                   lambda: driver.find_element(By.ID, "r-transportCategory").text)
        with open(os.path.join(scratch, "bad.csv"), "w", encoding="utf-8") as out:
            out.write("transportCategory,directCost\r\n4,35000000\r\n")
        _, _, err = run_keihi(["calc", "bad.csv"], scratch)
        check("the category's reason is keihi calc's",
              err.decode().strip().endswith(
                  driver.find_element(By.ID, "r-transportCategory").text))
        for label, text in [("３．共通運搬費", "2"), ("２．直接工事費", "35,000,000")]:
            box = field(driver, label)
            box.click()
            box.send_keys(Keys.CONTROL, "a")
            box.send_keys(text, Keys.TAB)
        wait_until("the results again", lambda: any(r.endswith(price) for r in rows(driver)))

        # The print answers, then 印刷: a PDF with the text of keihi print --text.
        for label, text in [("印刷の用紙（1 B4縦, 2 A4横）", "2"), ("印刷の上余白（1～5）", "2")]:
            box = field(driver, label)
            box.click()
            box.send_keys(Keys.CONTROL, "a")
            box.send_keys(text, Keys.TAB)
        driver.find_element(By.XPATH, "//button[normalize-space()='印刷']").click()
        pdf = wait_until("the PDF download", lambda: downloaded(downloads, ".pdf"))
        _, text, _ = run_keihi(["print", "--text", "estimate.csv"], scratch)
        check("the PDF holds the report of keihi print --text",
              pdf_lines(os.path.join(downloads, pdf)) == report_lines(text.decode()))

        # Save as, reload, open: the same estimate.
        name = field(driver, "新しい名前")
        name.send_keys("第2工区.toml")
        driver.find_element(By.ID, "save-as").click()
        wait_until("the save", lambda: "保存しました" in driver.find_element(By.ID, "file-status").text)
        status, out, _ = run_keihi(["calc", "--format", "json", "第2工区.toml"], server.root)
        saved = json.loads(out) if status == 0 else {}
        check("the saved file gives the same results",
              {k: v for k, v in saved.items() if k != "source"} ==
              {k: v for k, v in record.items() if k != "source"})
        driver.refresh()
        wait_until("the page again", lambda: driver.find_elements(By.ID, "f-directCost"))
        wait_until("the file list", lambda: driver.find_elements(
            By.XPATH, "//select[@id='file-list']/option[.='第2工区.toml']"))
        check("a reload starts from the defaults", field(driver, "２．直接工事費").get_attribute("value") == "0")
        driver.find_element(By.XPATH, "//button[normalize-space()='開く']").click()
        wait_until("the opened estimate",
                   lambda: field(driver, "１．工事名称").get_attribute("value") == "市道１号線 第２工区")
        wait_until("its results", lambda: any(r.endswith(price) for r in rows(driver)))
        check("the amount as saved", field(driver, "２．直接工事費").get_attribute("value") == "35000000")

        # A save over a version another save replaced is refused with its reason.
        _, _, opened = server.api("GET", "/api/file?name=%E7%AC%AC2%E5%B7%A5%E5%8C%BA.toml")
        server.api("PUT", "/api/file?name=%E7%AC%AC2%E5%B7%A5%E5%8C%BA.toml",
                   {"values": dict(opened["values"], projectName="別の画面")},
                   {"If-Match": opened["version"]})
        driver.find_element(By.ID, "save-file").click()
        wait_until("the refused save",
                   lambda: "開き直してください" in driver.find_element(By.ID, "file-status").text)

        # The page as the estimator sees it, at 1280×800, kept by the run.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 1280, "height": 800, "deviceScaleFactor": 1,
                                "mobile": False})
        kept = os.environ.get("KEIHI_ARTIFACT_DIR",
                              os.path.join(os.path.dirname(KEIHI), "test-artifacts"))
        os.makedirs(kept, exist_ok=True)
        shot = os.path.join(kept, "serve_page_1280x800.png")
        partial = "%s.%d.png" % (shot, os.getpid())
        driver.save_screenshot(partial)
        os.replace(partial, shot)
        check("the screenshot is 1280×800", png_size(shot) == (1280, 800))
        print("screenshot: " + shot)
    finally:
        driver.quit()
        status = server.stop()
        server.close()
    if status != 0:
        failures.append("keihi serve ended with status %d" % status)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("every check held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
