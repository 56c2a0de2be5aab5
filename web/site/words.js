// The page's texts, one table a language: Portuguese, as the window's, and English. `page`
// holds the texts of the page's elements by their data-word names; the rest are the texts
// that the script writes.
const portuguese = {
    decimal: ",",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Aponte para o mapa",
    problems: {
        empty: () => "Valores imcompletos",
        notNumber: () => "Não é um número: escreva, por exemplo, -12,5 ou 100",
        notInteger: ({ least, most }) => `Escreva um número inteiro de ${least} a ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Escreva um número inteiro de ${least} a ${most}` : "Número fora do alcance",
        notPositive: () => "Escreva um número maior que 0",
        notLevels: () => "Escreva os níveis em volts separados por ponto e vírgula: 25; 50; 75",
    },
    pasted: "colagem",
    // Rows typed or pasted download with "," decimals, separated by ";".
    tableNotation: { dialect: "semicolon", decimal: "," },
    cell: (key, row) => `${{ x: "x", y: "y", measured: "Medido" }[key]}, linha ${row}`,
    removeRow: (row) => `Remover a linha ${row}`,
    rowFault: (fault, reason) => (fault === "outside" ? `Fora da cuba: ${reason}` : reason),
    summary: ({ count, mean, rms, largest, largestX, largestY }) =>
        `${count} ${count === "1" ? "medida" : "medidas"}; diferença média ${mean} V; ` +
        `RMS ${rms} V; maior |diferença| ${largest} V em (${largestX}; ${largestY})`,
    noMeasurements: "Nenhuma medida comparada",
    engineFailed: (reason) => `O cálculo falhou: ${reason}`,
    engineMissing: (reason) => `Não foi possível carregar o cálculo: ${reason}`,
    workerFailed: "O cálculo não carregou ou parou; tentando de novo…",
    storedTableDamaged: "Parte das medidas guardadas neste navegador estava danificada e foi descartada.",
    page: {
        subtitle: "O potencial eletrostático numa cuba retangular de quatro placas",
        newVersion: "Uma nova versão está pronta: recarregue a página para usá-la.",
        plates: "Tensões nas placas",
        sides: "Dimensões da cuba",
        length: "Comprimento",
        height: "Altura",
        vmaxHeading: "Tensão Máxima",
        series: "Série",
        terms: "Harmônicos",
        lines: "Linhas",
        equipotentials: "Equipotenciais",
        levels: "Níveis",
        levelsHint: "Vazio: as bordas das faixas",
        fieldLines: "Linhas de campo",
        fieldLineCount: "Quantas",
        start: "Iniciar",
        clear: "Limpar",
        probeHeading: "Valor Pontual",
        linesStatus: "Traçando as linhas…",
        downloadMap: "Baixar mapa (PNG)",
        downloadLines: "Baixar linhas (CSV)",
        downloadFigureSvg: "Baixar figura (SVG)",
        downloadFigurePng: "Baixar figura (PNG)",
        legendHeading: "Índice de cores",
        measurementsHeading: "Medidas",
        measurementsHint: "Digite x, y e a tensão medida, cole linhas de uma planilha ou abra um arquivo CSV.",
        scale: "Unidade",
        scaleHint: "Pixels da cuba por unidade de x e y",
        openFile: "Abrir arquivo CSV",
        clearMeasurements: "Limpar medidas",
        measured: "Medido (V)",
        theory: "Teoria (V)",
        difference: "Diferença (V)",
        status: "Situação",
        remove: "Remover",
        downloadComparison: "Baixar comparação (CSV)",
        noscript: "Esta página precisa de JavaScript para calcular o mapa.",
        band0: "0 a N",
        band1: "N a 2N",
        band2: "2N a 3N",
        band3: "3N a 4N",
        band4: "4N a 5N",
        band5: "5N a 6N",
        band6: "6N a 7N",
        band7: "7N a 8N",
        band8: "8N a 9N",
        band9: "9N a 10N",
        outOfScale: "Fora da escala: 0 ou menos, 10N ou mais",
        language: "Idioma",
        mapArea: "Mapa do potencial",
        mapLabel: "Mapa do potencial: aponte, toque ou use as setas para ler o valor num ponto",
        mapProgress: "Progresso do mapa",
    },
};

const english = {
    decimal: ".",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Point at the map",
    problems: {
        empty: () => "Incomplete values",
        notNumber: () => "Not a number: write, for example, -12.5 or 100",
        notInteger: ({ least, most }) => `Write a whole number from ${least} to ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Write a whole number from ${least} to ${most}` : "Number out of range",
        notPositive: () => "Write a number above 0",
        notLevels: () => "Write the levels in volts separated by semicolons: 25; 50; 75",
    },
    pasted: "paste",
    // Rows typed or pasted download with "." decimals, separated by ",".
    tableNotation: { dialect: "comma", decimal: "." },
    cell: (key, row) => `${{ x: "x", y: "y", measured: "Measured" }[key]}, row ${row}`,
    removeRow: (row) => `Remove row ${row}`,
    rowFault: (fault, reason) => (fault === "outside" ? `Outside the tank: ${reason}` : reason),
    summary: ({ count, mean, rms, largest, largestX, largestY }) =>
        `${count} ${count === "1" ? "point" : "points"}, mean difference ${mean} V, ` +
        `RMS difference ${rms} V, largest |difference| ${largest} V at (${largestX}, ${largestY})`,
    noMeasurements: "No measurement compared",
    engineFailed: (reason) => `The computation failed: ${reason}`,
    engineMissing: (reason) => `The computation could not be loaded: ${reason}`,
    workerFailed: "The computation did not load or stopped; trying again…",
    storedTableDamaged: "Part of the measurements kept in this browser was damaged and was dropped.",
    page: {
        subtitle: "The electrostatic potential in a rectangular tank with four plates",
        newVersion: "A new version is ready: reload the page to use it.",
        plates: "Plate voltages",
        sides: "Tank size",
        length: "Length",
        height: "Height",
        vmaxHeading: "Maximum voltage",
        series: "Series",
        terms: "Harmonics",
        lines: "Lines",
        equipotentials: "Equipotentials",
        levels: "Levels",
        levelsHint: "Empty: the band edges",
        fieldLines: "Field lines",
        fieldLineCount: "How many",
        start: "Start",
        clear: "Clear",
        probeHeading: "Point value",
        linesStatus: "Tracing the lines…",
        downloadMap: "Download map (PNG)",
        downloadLines: "Download lines (CSV)",
        downloadFigureSvg: "Download figure (SVG)",
        downloadFigurePng: "Download figure (PNG)",
        legendHeading: "Colour index",
        measurementsHeading: "Measurements",
        measurementsHint: "Type x, y and the voltage measured, paste rows from a spreadsheet or open a CSV file.",
        scale: "Unit",
        scaleHint: "Tank pixels per unit of x and y",
        openFile: "Open CSV file",
        clearMeasurements: "Clear measurements",
        measured: "Measured (V)",
        theory: "Theory (V)",
        difference: "Difference (V)",
        status: "Status",
        remove: "Remove",
        downloadComparison: "Download comparison (CSV)",
        noscript: "This page needs JavaScript to compute the map.",
        language: "Language",
        mapArea: "Potential map",
        mapLabel: "Potential map: point, touch or use the arrow keys to read the value at a point",
        mapProgress: "Map progress",
        band0: "0 to N",
        band1: "N to 2N",
        band2: "2N to 3N",
        band3: "3N to 4N",
        band4: "4N to 5N",
        band5: "5N to 6N",
        band6: "6N to 7N",
        band7: "7N to 8N",
        band8: "8N to 9N",
        band9: "9N to 10N",
        outOfScale: "Outside the scale: 0 or less, 10N or more",
    },
};

export const languages = { pt: portuguese, en: english };

// The language of the browser when it is one of the tables', else Portuguese.
export function browserLanguage() {
    for (const tag of navigator.languages ?? [navigator.language]) {
        const language = String(tag).slice(0, 2).toLowerCase();
        if (language in languages) return language;
    }
    return "pt";
}

export let words = portuguese;

// Switches the script's words and puts the table's texts into the page's elements.
export function useLanguage(language) {
    words = languages[language] ?? portuguese;
    document.documentElement.lang = language in languages ? language : "pt";
    for (const element of document.querySelectorAll("[data-word]")) {
        element.textContent = words.page[element.dataset.word];
    }
    for (const element of document.querySelectorAll("[data-word-aria-label]")) {
        element.setAttribute("aria-label", words.page[element.dataset.wordAriaLabel]);
    }
}
