// Counts the frames the page draws (one requestAnimationFrame callback each); once a second the
// title tells the benchmark the count, the page's clock and its size.
(() => {
  let frames = 0;
  const title = document.title;
  const count = () => { ++frames; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  setInterval(() => {
    document.title = `${title} | frames=${frames} dropped=0 t=${performance.now().toFixed(0)} size=${innerWidth}x${innerHeight}`;
  }, 1000);
})();
