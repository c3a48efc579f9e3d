document.documentElement.classList.add("following");
const followKey = "ostrel-follow:" + location.pathname;
// A table is known by its section and its kind, which stay as matches are added.
const tableKey = (table) => table.closest("section").id + " " + table.classList[0];
history.scrollRestoration = "manual";
const saved = JSON.parse(sessionStorage.getItem(followKey) || "{}");
for (const table of document.querySelectorAll("table.sortable")) {
  const sort = (saved.sorts || {})[tableKey(table)];
  const th = sort && table.tHead.rows[0].cells[sort.col];
  // The first click sorts the column its usual way, a second turns it round.
  for (let i = 0; th && i < 2 && th.getAttribute("aria-sort") !== sort.dir; i++) th.click();
}
if (saved.y !== undefined) window.scrollTo(saved.x, saved.y);
setTimeout(() => {
  const sorts = {};
  for (const table of document.querySelectorAll("table.sortable")) {
    const heads = Array.from(table.tHead.rows[0].cells);
    const col = heads.findIndex((th) => th.hasAttribute("aria-sort"));
    if (col >= 0) sorts[tableKey(table)] = { col, dir: heads[col].getAttribute("aria-sort") };
  }
  sessionStorage.setItem(followKey, JSON.stringify({ x: scrollX, y: scrollY, sorts }));
  location.reload();
}, 2000);
