/*
 * Cuts a location path into stages at the steps that search descendants, each later stage written
 * to be evaluated from the nodes that the one before it selected. stepsof walks the text once with
 * a scanner and notes where each step starts; pathstages picks the cuts among those offsets and
 * copies out the text between them. An empty result means that the expression is to be evaluated
 * whole: it is no plain path, has nothing to cut, or has a step that rules cutting out.
 */
#include "pathstages.h"

#include <optional>

namespace {

// Letters of a name as XPath writes it (any byte of a UTF-8 sequence counts
// as a letter).
bool namestart(char c)
{
    // Plain char may be signed, and a byte of a UTF-8 sequence would then be negative and fail the
    // test against 0x80.
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}
// The hyphen counts, so "a-b" is read as one name and not as a subtraction.
bool namechar(char c) { return namestart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

struct step {
    std::size_t from;  // where its separator, or the step itself, starts
    bool deep;         // after //
    // Points into the expression's text or at a literal, so a step must not outlive the
    // expression.
    std::string_view axis;
    bool predicates;
};

class scanner {
public:
    explicit scanner(std::string_view text) : s_(text) {}

    bool end() const { return i_ >= s_.size(); }
    std::size_t at() const { return i_; }
    void blanks()
    {
        while (!end() && isxpathspace(s_[i_]))
            ++i_;
    }
    // Moves on only when the token matches. Callers try the longer of two tokens first, "//"
    // before "/" and ".." before ".", or the shorter would match its beginning.
    bool take(std::string_view token)
    {
        if (s_.substr(i_, token.size()) != token)
            return false;
        i_ += token.size();
        return true;
    }
    bool next(std::string_view token) const { return s_.substr(i_, token.size()) == token; }
    // Empty, with the position unmoved, where no name starts.
    std::string_view name()
    {
        std::size_t from = i_;
        if (!end() && namestart(s_[i_]))
            while (!end() && namechar(s_[i_]))
                ++i_;
        return s_.substr(from, i_ - from);
    }
    // A bracketed group, ( ) or [ ], with what nests inside it and its
    // literals; false if it does not close.
    bool group()
    {
        // The closing brackets still owed, innermost last. The loop reads a character before it
        // tests anything, so the caller must already stand on an opening bracket.
        std::string closing;
        do {
            char c = s_[i_];
            // A literal is skipped whole, so the quoted bracket in [.=']'] closes nothing.
            if (c == '"' || c == '\'') {
                std::size_t close = s_.find(c, i_ + 1);
                if (close == std::string_view::npos)
                    return false;
                i_ = close + 1;
                continue;
            }
            if (c == '[' || c == '(')
                closing.push_back(c == '[' ? ']' : ')');
            else if (c == ']' || c == ')') {
                if (closing.empty() || closing.back() != c)
                    return false;
                closing.pop_back();
            }
            ++i_;
        } while (!closing.empty() && !end());
        return closing.empty();
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// The steps of a location path, or nothing for any other expression.
std::optional<std::vector<step>> stepsof(std::string_view expression)
{
    scanner s(expression);
    std::vector<step> steps;
    s.blanks();
    std::size_t from = s.at();
    bool deep = false;
    if (s.take("//"))
        deep = true;
    else if (s.take("/")) {
        s.blanks();
        if (s.end())
            return std::nullopt;  // the root alone
    }
    for (;;) {
        s.blanks();
        step st{from, deep, "child", false};
        if (s.take(".."))
            st.axis = "parent";
        else if (s.take("."))
            st.axis = "self";
        else {
            if (s.take("@")) {
                st.axis = "attribute";
                s.blanks();
            } else {
                // A name is an axis only if "::" follows it; otherwise this copy puts the scanner
                // back, and the name is read again as the node test.
                scanner before = s;
                std::string_view axis = s.name();
                s.blanks();
                if (!axis.empty() && s.take("::")) {
                    st.axis = axis;
                    s.blanks();
                } else
                    s = before;
            }
            if (!s.take("*")) {
                std::string_view test = s.name();
                if (test.empty())
                    return std::nullopt;
                if (!s.next("::") && s.take(":") && !s.take("*") && s.name().empty())
                    return std::nullopt;
                s.blanks();
                if (s.next("(")) {
                    if (test != "node" && test != "text" && test != "comment" &&
                        test != "processing-instruction")
                        return std::nullopt;  // a function call
                    if (!s.group())
                        return std::nullopt;
                }
            }
        }
        s.blanks();
        while (s.next("[")) {
            st.predicates = true;
            if (!s.group())
                return std::nullopt;
            s.blanks();
        }
        steps.push_back(st);
        if (s.end())
            return steps;
        // The separator belongs to the step after it: in "a//b" the second step starts at offset
        // 1, so a stage cut there keeps its "//".
        from = s.at();
        if (s.take("//"))
            deep = true;
        else if (s.take("/"))
            deep = false;
        else
            return std::nullopt;  // an operator, a union
    }
}

bool descends(std::string_view axis) { return axis == "descendant" || axis == "descendant-or-self"; }

bool goesdown(std::string_view axis)
{
    return axis == "child" || axis == "attribute" || axis == "self" || descends(axis);
}

}  // namespace

std::vector<std::string> pathstages(std::string_view expression)
{
    std::optional<std::vector<step>> steps = stepsof(expression);
    if (!steps)
        return {};
    std::vector<std::size_t> cuts;  // the steps that start a stage, after the first
    for (std::size_t k = 1; k < steps->size(); ++k) {
        const step &st = (*steps)[k];
        if (st.deep || descends(st.axis)) {
            // libxml2 reads a stage that starts .//. otherwise than the
            // same steps inside the whole path; such a path is read whole.
            if ((descends(st.axis) && st.predicates) || st.axis == "self")
                return {};
            cuts.push_back(k);
        }
        // From the first cut on, a step that leads up or sideways gives up the cutting. Before it,
        // such a step just stays in the first stage: "//ul/..//li" becomes "//ul/.." and ".//li".
        if (!cuts.empty() && !goesdown(st.axis))
            return {};
    }
    if (cuts.empty())
        return {};
    std::vector<std::string> stages;
    // A first stage of the context node alone is no stage.
    const step &first = steps->front();
    std::string_view head = expression.substr(0, (*steps)[cuts.front()].from);
    // ".//li//a" loses its head "." and gives ".//li" and ".//a". In "/.//li" the slash makes the
    // head start at the root, so it is kept.
    bool selfalone = cuts.front() == 1 && first.axis == "self" && !first.predicates && !first.deep &&
                     head.find('/') == std::string_view::npos;
    if (!selfalone)
        stages.emplace_back(head);
    for (std::size_t c = 0; c < cuts.size(); ++c) {
        std::size_t from = (*steps)[cuts[c]].from;
        std::size_t to = c + 1 < cuts.size() ? (*steps)[cuts[c + 1]].from : expression.size();
        // The dot ties the stage to its context node; "//li" without it would search from the
        // document's root again.
        stages.push_back("." + std::string(expression.substr(from, to - from)));
    }
    // A path such as ".//li" ends here with one stage, which is no more than the whole.
    if (stages.size() < 2)
        return {};
    return stages;
}
