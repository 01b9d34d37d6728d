/*
 * Builds pages for the tests as plain strings, along with the text and links expected from the
 * home fixture, which are fixed literals and must change together with it.
 */
#include "newspages.h"

#include <algorithm>
#include <stdexcept>

#include "process.h"

std::string fixture(const std::string &name)
{
    std::string text = readfile(std::string(FIXTURES) + "/" + name);
    // readfile gives an empty string for a file it cannot open, so emptiness stands for both
    // cases.
    if (text.empty())
        throw std::runtime_error("missing fixture " + name);
    return text;
}

std::string item(const std::string &title, const std::string &date, const std::string &href)
{
    // Nothing is escaped: a quote in the title would end the attribute.
    return "<li><a href=\"" + href + "\" title=\"" + title + "\">" + title +
           "</a><span><span>[要闻]</span><span>" + date + "</span></span></li>\n";
}

std::string column(const std::string &items)
{
    return "<html><head><title>t</title></head><body><ul id=\"news-left\">\n" + items +
           "</ul></body></html>";
}

std::string densemarkup(size_t bytes)
{
    const std::string one = "<p x y z w>";
    std::string all;
    all.reserve(bytes);
    // One tag is 11 bytes, so a limit of 30 gives two tags, 22 bytes.
    while (all.size() + one.size() <= bytes)
        all += one;
    return all;
}

std::string homeannounced()
{
    return "2026-12-01  关于做好2026年普通高校专科招生工作的通知\n\n"
           "2026-11-30  2026年对口招生考试报名须知\n\n"
           "2026-11-29  乡村旅游专业人才培养研讨会举行\n\n"
           "2026-11-28  高职院校“双高计划”建设推进会\n\n";
}

std::vector<std::string> homelinks(const std::string &root)
{
    // Oldest first, the reverse of the announcements.
    return {root + "/n/2026/1128/c1a105.html", root + "/n/2026/1129/c1a104.html",
            root + "/n/2026/1130/c1a103.html", root + "/n/2026/1201/c1a101.html"};
}

std::vector<std::string> sorted(std::vector<std::string> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
