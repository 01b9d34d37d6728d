#!/usr/bin/env python3
"""A made-up education news site on loopback, for trying newswatch out.

Its home page has the news column that newswatch reads and is sent in GBK
with "charset=gb2312", as many real Chinese sites are. Every item links to a
page of its own on the same site. Every ADD_EVERY seconds a new item goes up
at the top of the column (the first after FIRST_ADD seconds), so that a running watcher has something new to
announce.

usage: samplesite.py [PORT]   (default 47380)
"""
import http.server
import sys
import threading
import time

FIRST_ADD = 15
ADD_EVERY = 30

START = [
    ("2026-12-01", "关于做好2026年普通高校专科招生录取工作的通知"),
    ("2026-12-01", "全省中小学校冬季安全工作会议召开"),
    ("2026-11-30", "2026年对口招生考试报名工作即将开始"),
    ("2026-11-29", "教师资格考试（笔试）成绩公布"),
    ("2026-11-28", "乡村旅游专业人才培养研讨会在我省举行"),
    ("2026-11-27", "省教育厅发布寒假放假时间安排"),
]
LATER = [
    "高职院校“双高计划”建设推进会召开",
    "中小学课后服务工作经验交流会举行",
    "2027年专科层次单独招生简章发布",
    "全省研学旅游基地名单公示",
    "普通高中学业水平考试报名须知",
    "关于对口招生专业技能测试的补充通知",
]

# (date, title, number); the higher the number, the newer the item
items = [(d, t, len(START) - k) for k, (d, t) in enumerate(START)]
lock = threading.Lock()


def column():
    with lock:
        shown = sorted(items, key=lambda i: -i[2])
    return "\n".join(
        f'<li><a href="/n/{n}.html" title="{t}" target="_blank">{t}</a>'
        f"<span><span>[要闻]</span><span>{d}</span></span></li>"
        for d, t, n in shown)


def home():
    return f"""<!DOCTYPE html>
<html><head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>示例教育信息网</title></head>
<body>
<ul class="nav"><li><a href="/" title="首页">首页</a></li></ul>
<h2>教育要闻</h2>
<ul id="news-left">
{column()}
</ul>
<p>这是一个虚构的示例网站，供 newswatch 试用。</p>
</body></html>"""


def article(n):
    with lock:
        found = [i for i in items if i[2] == n]
    if not found:
        return None
    d, t, _ = found[0]
    return f"""<!DOCTYPE html>
<html><head><meta charset="gbk"><title>{t}</title></head>
<body><h1>{t}</h1><p>{d}</p><p>这是示例网站上的一则虚构新闻。</p>
<p><a href="/">返回首页</a></p></body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = None
        if self.path in ("/", "/index.html"):
            body = home()
        elif self.path.startswith("/n/") and self.path.endswith(".html"):
            number = self.path[3:-5]
            if number.isdigit():
                body = article(int(number))
        status = 200 if body else 404
        data = (body or "<html><body>404</body></html>").encode("gbk")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=gb2312")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def publish():
    wait = FIRST_ADD
    for title in LATER:
        time.sleep(wait)
        wait = ADD_EVERY
        with lock:
            n = len(items) + 1
            items.append((time.strftime("%Y-%m-%d"), title, n))
        print(f"samplesite: put up item {n}: {title}", file=sys.stderr, flush=True)


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 47380
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=publish, daemon=True).start()
    print(f"samplesite: serving http://127.0.0.1:{port}/ (a new item in {FIRST_ADD} "
          f"seconds, then one every {ADD_EVERY})", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
