// The pane's own script, in a world of its own beside the page's (the page can neither see nor
// call it). It carries out what the editor decided: swap in a new text, replace one element,
// outline the element that holds the caret; and it tells the editor of clicks and of each new
// picture, by console lines that begin with a token the page does not know.
(function () {
    const token = "@TOKEN@";
    const say = (m) => console.log(token + " " + m);
    const numbered = (k) => document.querySelectorAll('[data-tsy="' + k + '"]');
    let outlined = null, saved = null;
    let outlineColour = "@COLOUR@";

    const painted = (serial) =>
        requestAnimationFrame(() => requestAnimationFrame(() => say("painted " + serial)));

    function unmark() {
        if (outlined && saved) {
            outlined.style.setProperty("outline", saved[0], saved[1]);
            outlined.style.setProperty("outline-offset", saved[2], saved[3]);
        }
        outlined = saved = null;
    }

    window.__tessary = {
        swap(serial, html) {
            unmark();
            const x = scrollX, y = scrollY;
            const next = new DOMParser().parseFromString(html, "text/html");
            if (document.head && next.head && document.head.outerHTML === next.head.outerHTML &&
                document.body && next.body)
                document.body.replaceWith(document.adoptNode(next.body));
            else
                document.documentElement.replaceWith(document.adoptNode(next.documentElement));
            scrollTo(x, y);
            painted(serial);
        },
        // The element numbered k, which holds `inside` numbered elements, becomes `html`; where
        // the page's tree does not match what the editor expects, the whole text is asked for.
        replace(serial, k, inside, html) {
            const found = numbered(k);
            const el = found.length === 1 ? found[0] : null;
            if (!el || !el.parentElement || el.querySelectorAll("[data-tsy]").length !== inside) {
                say("whole " + serial);
                return;
            }
            unmark();
            el.outerHTML = html;
            const now = numbered(k);
            if (now.length !== 1 || now[0].querySelectorAll("[data-tsy]").length !== inside) {
                say("whole " + serial);
                return;
            }
            painted(serial);
        },
        caret(chain, scroll) {
            unmark();
            for (const k of chain) {
                const found = numbered(k);
                if (found.length === 0) continue;
                const el = found[0];
                if (el === document.documentElement || el === document.body) return;
                const st = el.style;
                saved = [st.getPropertyValue("outline"), st.getPropertyPriority("outline"),
                         st.getPropertyValue("outline-offset"), st.getPropertyPriority("outline-offset")];
                outlined = el;
                st.setProperty("outline", "2px solid " + outlineColour, "important");
                st.setProperty("outline-offset", "1px", "important");
                if (scroll) el.scrollIntoView({block: "nearest", inline: "nearest"});
                return;
            }
        },
        fragment(name) {
            const el = document.getElementById(name) || document.getElementsByName(name)[0];
            if (el) el.scrollIntoView();
            else if (name === "" || name === "top") scrollTo(0, 0);
        },
        colour(c) {
            outlineColour = c;
        },
    };

    window.addEventListener("load", () => painted(location.pathname.replace(/^\/+/, "")));
    document.addEventListener("click", (e) => {
        if (e.button !== 0 || !getSelection().isCollapsed) return;
        for (let n = e.target; n && n.nodeType === 1; n = n.parentElement) {
            const v = n.getAttribute("data-tsy");
            if (v !== null) {
                say("click " + v);
                return;
            }
        }
    }, true);
})();
