// The texts that the page's script writes, in Portuguese, as the window's.
export const words = {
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
};
